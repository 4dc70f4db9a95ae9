/*
 * Drives the GUI thread from the test's thread: image messages are posted to it, and a fence
 * message after them is noticed by a hook on the GUI thread, which runs the fence's work and sets
 * its event. A fence can only be answered once gui_harness_start has put the hook in place, so
 * gui_post and gui_run get the thread identifier from there. Of the two fixtures, one posts the
 * image messages itself, while the other calls the display callbacks and then waits at a fence.
 */
#include "support/win/gui_harness.h"

#include <process.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "gui/thread/gui_thread.h"
#include "image/image_lock.h"
#include "interp/display_callbacks.h"
#include "interp/image_registry.h"

namespace {

constexpr UINT FENCE_MESSAGE = WM_APP + 0x3F0;
constexpr DWORD POLL_MS = 5;
constexpr char IMAGE_CLASS[] = "Tavrel Image";
constexpr char DEVICE_PLACEMENT[] = "40 40 500 400";

// A fence's work, done on the GUI thread, and the event it then sets.
struct Fence {
  std::function<void()> work;
  HANDLE done;
};

// Every message that the GUI thread takes off its queue passes this hook,
// whichever loop takes it; a fence does its work and sets its event once all
// messages posted before it have been taken and handled.
LRESULT CALLBACK notice_fence(int code, WPARAM wparam, LPARAM lparam) {
  const MSG* message = reinterpret_cast<const MSG*>(lparam);
  // PM_REMOVE leaves out peeks that keep the message queued, which would run the same fence twice.
  // The null window picks out messages posted to the thread itself.
  if (code == HC_ACTION && wparam == PM_REMOVE && message->hwnd == nullptr &&
      message->message == FENCE_MESSAGE) {
    const Fence* fence = reinterpret_cast<const Fence*>(message->lParam);
    if (fence->work) fence->work();
    // The waiting thread may delete the fence as soon as the event is set, so nothing may read it
    // after this.
    SetEvent(fence->done);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// The test's thread sets these and the hook uses them on the GUI thread, hence the atomics.
std::atomic<HWND> g_counted_window{nullptr};
std::atomic<int32_t> g_timer_ticks{0};
HHOOK g_tick_counter = nullptr;

LRESULT CALLBACK count_timer_tick(int code, WPARAM wparam, LPARAM lparam) {
  const MSG* message = reinterpret_cast<const MSG*>(lparam);
  if (code == HC_ACTION && wparam == PM_REMOVE && message->message == WM_TIMER &&
      message->hwnd == g_counted_window) {
    ++g_timer_ticks;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

BOOL CALLBACK collect_image_window(HWND hwnd, LPARAM data) {
  char class_name[64] = {};
  GetClassNameA(hwnd, class_name, sizeof class_name);
  if (strcmp(class_name, IMAGE_CLASS) == 0) {
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(hwnd);
  }
  // TRUE keeps the enumeration going to the next window.
  return TRUE;
}

}  // namespace

bool wait_until(const std::function<bool()>& condition, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. The condition gets one last look, as it may have come true during the final sleep.
    if (GetTickCount() - start > timeout_ms) return condition();
    Sleep(POLL_MS);
  }
  return true;
}

DWORD gui_harness_start() {
  static DWORD thread_id = 0;
  if (thread_id != 0) return thread_id;
  _beginthread(gui_thread_main, 0, nullptr);
  // Posting fails until the thread has a message queue, so a non-zero identifier alone does not
  // show that it is ready.
  wait_until([] {
    const DWORD id = g_gui_thread_id;
    return id != 0 && PostThreadMessageA(id, WM_NULL, 0, 0);
  });
  thread_id = g_gui_thread_id;
  // The module may be null because the hooked thread belongs to this process.
  SetWindowsHookExA(WH_GETMESSAGE, notice_fence, nullptr, thread_id);
  return thread_id;
}

bool start_counting_timer_ticks(HWND window) {
  g_counted_window = window;
  // Window and count are set before the hook goes in, so the first tick it sees is already counted
  // from 0.
  g_timer_ticks = 0;
  g_tick_counter = SetWindowsHookExA(WH_GETMESSAGE, count_timer_tick, nullptr, gui_harness_start());
  return g_tick_counter != nullptr;
}

int32_t counted_timer_ticks() { return g_timer_ticks; }

void stop_counting_timer_ticks() {
  if (g_tick_counter) UnhookWindowsHookEx(g_tick_counter);
  g_tick_counter = nullptr;
}

void gui_harness_connect_callbacks(int32_t keep_pages) {
  const DWORD thread_id = gui_harness_start();
  display_callbacks_connect(thread_id, g_image_open_key, nullptr, keep_pages);
}

DisplayImage* gui_new_record(void* device) {
  static int handle;
  DisplayImage* image = image_new(&handle, device);
  image_unlink(image);
  image_lock_create(image);
  return image;
}

void gui_post(UINT message, DisplayImage* image) {
  PostThreadMessageA(gui_harness_start(), message, image_message_wparam(message, g_image_open_key),
                     reinterpret_cast<LPARAM>(image));
}

void post_stranger_image_messages(DWORD thread_id) {
  // In a 32-bit build the cast keeps the low half of the last value, 0x76543210.
  const LPARAM garbage[] = {0, 0x1234, static_cast<LPARAM>(0xFEDCBA9876543210u)};
  for (UINT message = IMAGE_MSG_OPEN; message <= IMAGE_MSG_UPDATE; ++message) {
    for (LPARAM lparam : garbage) PostThreadMessageA(thread_id, message, 0, lparam);
  }
}

bool gui_close_records(const std::vector<DisplayImage*>& records) {
  for (DisplayImage* image : records) gui_post(IMAGE_MSG_CLOSE, image);
  // The fence is evaluated first, so the windows are listed only after the close messages have
  // been handled.
  return gui_fence() && gui_image_windows().empty();
}

bool gui_run(const std::function<void()>& work) {
  // On the heap, because after a time-out the GUI thread may still take the message and use the
  // fence when this call has returned.
  Fence* fence = new Fence{work, CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  PostThreadMessageA(gui_harness_start(), FENCE_MESSAGE, 0, reinterpret_cast<LPARAM>(fence));
  const bool reached = WaitForSingleObject(fence->done, WAIT_LIMIT_MS) == WAIT_OBJECT_0;
  // A fence not reached may still be: it is left to the GUI thread.
  if (!reached) return false;
  CloseHandle(fence->done);
  delete fence;
  return true;
}

bool gui_fence() { return gui_run(nullptr); }

std::vector<HWND> gui_image_windows() {
  std::vector<HWND> windows;
  EnumThreadWindows(gui_harness_start(), collect_image_window, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::string window_title(HWND hwnd) {
  char title[512] = {};
  GetWindowTextA(hwnd, title, sizeof title);
  return title;
}

void GuiRecordTest::SetUp() { gui_harness_start(); }

void GuiRecordTest::TearDown() { EXPECT_TRUE(gui_close_records(records_)); }

DisplayImage* GuiRecordTest::open_record(void* device, int32_t width, int32_t height) {
  DisplayImage* image = gui_new_record(device);
  image->header.biWidth = width;
  image->header.biHeight = height;
  // Listed before the message is posted, so that TearDown closes the record even when the wait
  // below fails.
  records_.push_back(image);
  handle(IMAGE_MSG_OPEN, image);
  return image;
}

void GuiRecordTest::close_record(DisplayImage* image) {
  // The record must be in the list, as end() may not be erased. It is taken off so that TearDown
  // does not post a second close for a record that is gone.
  records_.erase(std::find(records_.begin(), records_.end(), image));
  handle(IMAGE_MSG_CLOSE, image);
}

void GuiRecordTest::handle(UINT message, DisplayImage* image) {
  gui_post(message, image);
  EXPECT_TRUE(gui_fence());
}

void CallbackDeviceTest::SetUp() {
  gui_harness_connect_callbacks(keep_pages_);
  // The placement is planted before the device opens, so that the window finds it. The size takes
  // in the closing null, which belongs to a REG_SZ value.
  ASSERT_TRUE(settings_key_plant("Image", REG_SZ, DEVICE_PLACEMENT, sizeof DEVICE_PLACEMENT));
  open_device();
}

void CallbackDeviceTest::TearDown() {
  close_device();
  EXPECT_TRUE(gui_image_windows().empty());
}

void CallbackDeviceTest::open_device() {
  ASSERT_EQ(g_display_callbacks.open(&handle_, &device_), 0);
  image_ = image_find(&handle_, &device_);
  ASSERT_NE(image_, nullptr);
  // The window handle is read only after the GUI thread has handled the open.
  ASSERT_TRUE(gui_fence());
  hwnd_ = image_->hwnd;
}

void CallbackDeviceTest::close_device() {
  // A test may close the device itself: the null record then makes the call from TearDown do
  // nothing.
  if (!image_) return;
  g_display_callbacks.preclose(&handle_, &device_);
  g_display_callbacks.close(&handle_, &device_);
  // Cleared before the assertion, which returns from the function when it fails.
  image_ = nullptr;
  hwnd_ = nullptr;
  ASSERT_TRUE(gui_fence());
}

void CallbackDeviceTest::size_call(int32_t width, int32_t height, int32_t raster, uint32_t format,
                                   uint8_t* bitmap) {
  g_display_callbacks.presize(&handle_, &device_);
  g_display_callbacks.size_call(&handle_, &device_, width, height, raster, format, bitmap);
  ASSERT_TRUE(gui_fence());
}

void CallbackDeviceTest::page_call() {
  g_display_callbacks.page(&handle_, &device_);
  ASSERT_TRUE(gui_fence());
  ASSERT_FALSE(IsIconic(hwnd_));
}

#include "gui/thread/gui_thread.h"

#include <gtest/gtest.h>
#include <process.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "image/format_word.h"
#include "support/win/gui_harness.h"
#include "support/win/settings_key.h"

namespace {

int g_device;

// Long enough that the timer never reaches it while a test watches it tick.
constexpr int32_t UNREACHED_INTERVAL = 1000000;
constexpr UINT SHOW_MESSAGE_BOX = WM_APP + 1;
constexpr char MESSAGE_BOX_CAPTION[] = "Modal test";

class GuiThread : public GuiRecordTest {
 protected:
  DisplayImage* open(void* device, int32_t width = 0, int32_t height = 0) {
    return open_record(device, width, height);
  }
  void close(DisplayImage* image) { close_record(image); }
};

TEST_F(GuiThread, AnUpdateForAnEmptyBitmapStartsNoTimer) {
  const int32_t sizes[][2] = {{0, 0}, {0, 100}, {100, 0}};
  for (const auto& size : sizes) {
    DisplayImage* image = open(nullptr, size[0], size[1]);
    image->pending_update = 1;  // as the update callback leaves it
    handle(IMAGE_MSG_UPDATE, image);
    EXPECT_EQ(image->timer_id, 0u);
    EXPECT_EQ(image->pending_update, 1);
    close(image);
  }
}

TEST_F(GuiThread, AnUpdateStartsTheTimerAndAnotherLeavesItRunning) {
  DisplayImage* image = open(nullptr, 100, 100);
  image->update_interval = UNREACHED_INTERVAL;
  handle(IMAGE_MSG_UPDATE, image);
  EXPECT_EQ(image->timer_id, 1u);
  EXPECT_EQ(image->pending_update, 1);
  ASSERT_TRUE(wait_until([&] { return image->update_count >= 2; }));

  const int32_t counted = image->update_count;
  handle(IMAGE_MSG_UPDATE, image);
  EXPECT_EQ(image->timer_id, 1u);
  EXPECT_GE(image->update_count, counted);
}

TEST_F(GuiThread, TheTimerRepaintsAtTheIntervalAndRestartsItsCount) {
  DisplayImage* image = open(nullptr, 100, 100);
  image->update_interval = 3;
  handle(IMAGE_MSG_UPDATE, image);
  int32_t highest = 0;
  bool restarted = false;
  ASSERT_TRUE(wait_until([&] {
    const int32_t count = image->update_count;
    if (count < highest) restarted = true;
    highest = std::max(highest, count);
    return restarted;
  }));
  // The count reaches the interval only while that tick's repaint runs.
  EXPECT_LE(highest, 3);
  EXPECT_GE(image->update_interval, 3);
}

TEST_F(GuiThread, ASyncStopsTheTimerAndClearsBothFlags) {
  DisplayImage* image = open(nullptr, 100, 100);
  image->update_interval = UNREACHED_INTERVAL;
  handle(IMAGE_MSG_UPDATE, image);
  ASSERT_TRUE(wait_until([&] { return image->update_count >= 1; }));
  image->pending_sync = 1;
  handle(IMAGE_MSG_SYNC, image);
  EXPECT_EQ(image->timer_id, 0u);
  EXPECT_EQ(image->pending_sync, 0);
  EXPECT_EQ(image->pending_update, 0);
  EXPECT_EQ(image->update_count, 0);
  // No tick arrives once the timer is stopped: the count stays at 0 for
  // more than two periods.
  EXPECT_FALSE(wait_until([&] { return image->update_count != 0; }, 3 * IMAGE_UPDATE_TICK_MS));

  handle(IMAGE_MSG_UPDATE, image);
  EXPECT_EQ(image->timer_id, 1u);
}

TEST_F(GuiThread, ASyncForAMinimisedWindowPaintsNothing) {
  DisplayImage* image = open(&g_device, 100, 100);
  ASSERT_TRUE(IsIconic(image->hwnd));
  image->update_interval = 7;
  image->update_count = 3;
  image->pending_sync = 1;
  handle(IMAGE_MSG_SYNC, image);
  EXPECT_TRUE(IsIconic(image->hwnd));
  EXPECT_EQ(image->update_count, 0);
  EXPECT_EQ(image->update_interval, 7);
  EXPECT_EQ(image->pending_sync, 0);
}

TEST_F(GuiThread, APageRestoresAMinimisedWindowAndStopsTheTimer) {
  DisplayImage* image = open(&g_device, 100, 100);
  image->update_interval = UNREACHED_INTERVAL;
  handle(IMAGE_MSG_UPDATE, image);
  ASSERT_EQ(image->timer_id, 1u);
  handle(IMAGE_MSG_PAGE, image);
  EXPECT_FALSE(IsIconic(image->hwnd));
  EXPECT_TRUE(IsWindowVisible(image->hwnd));
  EXPECT_EQ(image->timer_id, 0u);
  EXPECT_EQ(image->pending_update, 0);
}

// Records the WM_SIZE messages that reach a window, then hands every message
// to the window's own procedure.
std::vector<WPARAM> g_size_kinds;
std::vector<LPARAM> g_size_params;
WNDPROC g_original_wndproc;

LRESULT CALLBACK record_messages(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SIZE) {
    g_size_kinds.push_back(wparam);
    g_size_params.push_back(lparam);
  }
  if (message == SHOW_MESSAGE_BOX) {
    MessageBoxA(hwnd, "Thread messages go on", MESSAGE_BOX_CAPTION, MB_OK);
    return 0;
  }
  return CallWindowProcA(g_original_wndproc, hwnd, message, wparam, lparam);
}

void record_messages_of(HWND hwnd) {
  g_original_wndproc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record_messages)));
}

TEST_F(GuiThread, ASizeMessageSendsWmSizeUnlessTheWindowIsMinimised) {
  DisplayImage* image = open(nullptr, 100, 100);
  record_messages_of(image->hwnd);
  g_size_kinds.clear();
  g_size_params.clear();
  handle(IMAGE_MSG_SIZE, image);
  RECT client;
  GetClientRect(image->hwnd, &client);
  ASSERT_EQ(g_size_kinds.size(), 1u);
  EXPECT_EQ(g_size_kinds[0], static_cast<WPARAM>(SIZE_RESTORED));
  EXPECT_EQ(g_size_params[0], MAKELPARAM(client.right, client.bottom));

  ShowWindow(image->hwnd, SW_MAXIMIZE);
  ASSERT_TRUE(wait_until([&] { return IsZoomed(image->hwnd) != FALSE; }));
  g_size_kinds.clear();
  handle(IMAGE_MSG_SIZE, image);
  ASSERT_EQ(g_size_kinds.size(), 1u);
  EXPECT_EQ(g_size_kinds[0], static_cast<WPARAM>(SIZE_MAXIMIZED));

  ShowWindow(image->hwnd, SW_MINIMIZE);
  ASSERT_TRUE(wait_until([&] { return IsIconic(image->hwnd) != FALSE; }));
  g_size_kinds.clear();
  handle(IMAGE_MSG_SIZE, image);
  EXPECT_TRUE(g_size_kinds.empty());
}

HPALETTE two_colour_palette() {
  struct {
    LOGPALETTE header;
    PALETTEENTRY more[1];
  } colors = {{0x300, 2, {{0, 0, 0, 0}}}, {{255, 255, 255, 0}}};
  return CreatePalette(&colors.header);
}

TEST_F(GuiThread, CloseLeavesNoWindowGdiObjectOrHandleBehind) {
  // One record first, so that what the system creates on first use is there
  // before the counts are taken.
  close(open(&g_device, 100, 100));
  ASSERT_TRUE(gui_fence());
  // Windows counts the process's objects; Wine answers these with fixed
  // values, so under Wine the checks of each record's own objects below are
  // what tells.
  const DWORD gdi_before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD user_before = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  DWORD handles_before = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handles_before);

  for (int page = 0; page < 40; ++page) {
    DisplayImage* image = open(page % 2 ? &g_device : nullptr, 100, 100);
    image->palette = two_colour_palette();
    image->format = FMT_CMYK | FMT_DEPTH_8;
    handle(IMAGE_MSG_SIZE, image);
    handle(IMAGE_MSG_UPDATE, image);
    handle(IMAGE_MSG_PAGE, image);
    const HWND hwnd = image->hwnd;
    const HGDIOBJ brush = image->background_brush;
    const HGDIOBJ palette = image->palette;
    const HANDLE mutex = image->mutex;
    ASSERT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    ASSERT_EQ(GetObjectType(palette), static_cast<DWORD>(OBJ_PAL));
    close(image);
    ASSERT_TRUE(gui_fence());
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_EQ(GetObjectType(palette), 0u);
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(mutex, &flags));
  }
  DWORD handles_after = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handles_after);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi_before);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), user_before);
  EXPECT_EQ(handles_after, handles_before);
}

HWND find_message_box() { return FindWindowA("#32770", MESSAGE_BOX_CAPTION); }

DWORD gui_state_flags() {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(gui_harness_start(), &info);
  return info.flags;
}

// Posts the whole life of three records while the GUI thread sits in a modal
// loop; each message must be handled once: one window per opened record, and
// none left after the close messages. Messages from strangers and a second
// open of each record, which the modal loop shows to the filter as well, are
// dropped as in the message loop.
void run_records_through_modal_loop() {
  const size_t windows_before = gui_image_windows().size();
  DisplayImage* images[3];
  for (DisplayImage*& image : images) {
    image = gui_new_record(&g_device);
    image->header.biWidth = 50;
    image->header.biHeight = 50;
    image->update_interval = UNREACHED_INTERVAL;
    gui_post(IMAGE_MSG_OPEN, image);
    gui_post(IMAGE_MSG_OPEN, image);
  }
  post_stranger_image_messages(gui_harness_start());
  ASSERT_TRUE(gui_fence());
  EXPECT_EQ(gui_image_windows().size(), windows_before + 3);
  for (DisplayImage* image : images) {
    EXPECT_TRUE(IsWindow(image->hwnd));
    image->pending_sync = 1;
    gui_post(IMAGE_MSG_SIZE, image);
    gui_post(IMAGE_MSG_UPDATE, image);
    gui_post(IMAGE_MSG_SYNC, image);
  }
  ASSERT_TRUE(gui_fence());
  for (DisplayImage* image : images) {
    EXPECT_EQ(image->pending_sync, 0);
    EXPECT_EQ(image->pending_update, 0);
    EXPECT_EQ(image->timer_id, 0u);
    gui_post(IMAGE_MSG_CLOSE, image);
  }
  ASSERT_TRUE(gui_fence());
  EXPECT_EQ(gui_image_windows().size(), windows_before);
}

TEST_F(GuiThread, NoImageMessageIsLostWhileAMessageBoxIsOpen) {
  DisplayImage* owner = open(nullptr);
  record_messages_of(owner->hwnd);
  PostMessageA(owner->hwnd, SHOW_MESSAGE_BOX, 0, 0);
  ASSERT_TRUE(wait_until([] { return find_message_box() != nullptr; }));
  run_records_through_modal_loop();
  EXPECT_NE(find_message_box(), nullptr);
  PostMessageA(find_message_box(), WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(wait_until([] { return find_message_box() == nullptr; }));
}

// Moving or sizing a window is a modal loop of the same kind on Windows. Wine
// with a window manager hands a move to the window manager and runs no loop
// on the GUI thread, so under Wine the menu and the message box stand for it.
TEST_F(GuiThread, NoImageMessageIsLostWhileTheSystemMenuIsOpen) {
  DisplayImage* owner = open(nullptr);
  PostMessageA(owner->hwnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  ASSERT_TRUE(wait_until([] { return (gui_state_flags() & GUI_INMENUMODE) != 0; }));
  run_records_through_modal_loop();
  EXPECT_NE(gui_state_flags() & GUI_INMENUMODE, 0u);
  PostMessageA(owner->hwnd, WM_CANCELMODE, 0, 0);
  ASSERT_TRUE(wait_until([] { return (gui_state_flags() & GUI_INMENUMODE) == 0; }));
}

TEST_F(GuiThread, ClosingTheDeviceWhoseMenuIsOpenEndsTheMenuWithTheWindow) {
  DisplayImage* image = open(nullptr);
  const HWND hwnd = image->hwnd;
  PostMessageA(hwnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  ASSERT_TRUE(wait_until([] { return (gui_state_flags() & GUI_INMENUMODE) != 0; }));
  close(image);
  ASSERT_TRUE(gui_fence());
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(wait_until([] { return (gui_state_flags() & GUI_INMENUMODE) == 0; }));
  EXPECT_NE(open(nullptr)->hwnd, nullptr);
}

TEST_F(GuiThread, AnOpenWithoutTheKeyOrOfAKnownRecordMakesNoWindow) {
  const size_t windows_before = gui_image_windows().size();
  DisplayImage* image = open(&g_device, 10, 10);
  const HWND hwnd = image->hwnd;
  handle(IMAGE_MSG_OPEN, image);
  EXPECT_EQ(image->hwnd, hwnd);
  EXPECT_EQ(gui_image_windows().size(), windows_before + 1);

  // Unknown to the thread, a record gets no window, not even from the
  // repaint of a page.
  DisplayImage* unannounced = gui_new_record(&g_device);
  PostThreadMessageA(gui_harness_start(), IMAGE_MSG_OPEN, 0, reinterpret_cast<LPARAM>(unannounced));
  handle(IMAGE_MSG_PAGE, unannounced);
  EXPECT_EQ(unannounced->hwnd, nullptr);
  EXPECT_EQ(gui_image_windows().size(), windows_before + 1);
  CloseHandle(unannounced->mutex);
  free(unannounced);
}

// Another thread running the GUI thread's body beside the harness's, which
// takes over g_gui_thread_id (the test puts it back).
HANDLE start_second_gui_thread(unsigned* thread_id) {
  return reinterpret_cast<HANDLE>(_beginthreadex(
      nullptr, 0, [](void*) -> unsigned { gui_thread_main(nullptr); return 0; }, nullptr, 0,
      thread_id));
}

TEST(GuiThreadStart, ReturnsAtOnceWhenTheRunHasAlreadyEnded) {
  const DWORD running = gui_harness_start();
  g_gui_quit = 1;
  unsigned thread_id = 0;
  HANDLE thread = start_second_gui_thread(&thread_id);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, WAIT_LIMIT_MS), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_EQ(g_gui_thread_id, thread_id);
  EXPECT_FALSE(PostThreadMessageA(thread_id, WM_USER, 0, 0));
  EXPECT_FALSE(gui_thread_wait_for_queue(0));
  g_gui_quit = 0;
  g_gui_thread_id = running;
}

// The run's handshake pauses between posts only until the thread has its
// message queue: once the wait says so, a post to the thread succeeds.
TEST(GuiThreadStart, SaysWhenPostsToTheThreadSucceed) {
  const DWORD running = gui_harness_start();
  g_gui_thread_id = 0;
  unsigned thread_id = 0;
  HANDLE thread = start_second_gui_thread(&thread_id);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(gui_thread_wait_for_queue(WAIT_LIMIT_MS));
  EXPECT_EQ(g_gui_thread_id, thread_id);
  EXPECT_TRUE(PostThreadMessageA(thread_id, WM_USER, 0, 0));
  PostThreadMessageA(thread_id, WM_QUIT, 0, 0);
  EXPECT_EQ(WaitForSingleObject(thread, WAIT_LIMIT_MS), WAIT_OBJECT_0);
  CloseHandle(thread);
  g_gui_thread_id = running;
}

}  // namespace

namespace {

// Refuses every window that the thread it is set on tries to create.
LRESULT CALLBACK refuse_windows(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND) return 1;
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(GuiThread, ARepaintWhoseWindowCannotBeMadeAgainPaintsNoOtherWindow) {
  HWND bystander = CreateWindowExA(0, "STATIC", "bystander", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                   150, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(bystander, nullptr);
  DisplayImage* image = open(&g_device, 10, 10);
  PostMessageA(image->hwnd, WM_CLOSE, 0, 0);
  ASSERT_TRUE(wait_until([&] { return !IsWindow(image->hwnd); }));
  ValidateRect(bystander, nullptr);
  HHOOK refusal = SetWindowsHookExA(WH_CBT, refuse_windows, nullptr, gui_harness_start());
  handle(IMAGE_MSG_SYNC, image);
  UnhookWindowsHookEx(refusal);
  EXPECT_FALSE(IsWindow(image->hwnd));
  RECT update;
  EXPECT_FALSE(GetUpdateRect(bystander, &update, FALSE)) << "another window was made to repaint";
  DestroyWindow(bystander);
  close(image);
}

TEST_F(GuiThread, AnUpdateForARecordWithoutAWindowStartsNoTimer) {
  HHOOK refusal = SetWindowsHookExA(WH_CBT, refuse_windows, nullptr, gui_harness_start());
  DisplayImage* windowless = open(&g_device, 10, 10);
  UnhookWindowsHookEx(refusal);
  ASSERT_EQ(windowless->hwnd, nullptr);
  // The ticks of thread timers, which nothing in the program stops.
  ASSERT_TRUE(start_counting_timer_ticks(nullptr));
  handle(IMAGE_MSG_UPDATE, windowless);
  EXPECT_EQ(windowless->timer_id, 0u);
  close(windowless);
  ASSERT_TRUE(gui_fence());

  // A window's timer of the same period, started after the update, ticks a
  // few times: a thread timer started by the update would have ticked too.
  DisplayImage* witness = open(nullptr, 10, 10);
  witness->update_interval = UNREACHED_INTERVAL;
  handle(IMAGE_MSG_UPDATE, witness);
  EXPECT_TRUE(wait_until([&] { return witness->update_count >= 3; }));
  stop_counting_timer_ticks();
  EXPECT_EQ(counted_timer_ticks(), 0);
}

}  // namespace

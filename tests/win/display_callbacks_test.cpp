// The display callbacks as the interpreter calls them, through the table the
// program hands over. The test thread stands in for the GUI thread: it owns
// the message queue the callbacks post to and reads it with PeekMessage.
#include "interp/display_callbacks.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "image/display_image.h"
#include "image/format_word.h"
#include "interp/image_registry.h"
#include "support/device_pairs.h"
#include "support/win/gui_harness.h"

namespace {

constexpr int32_t BITMAP_SIDE = 4;
uint8_t g_bitmap[BITMAP_SIDE * BITMAP_SIDE];
constexpr uint32_t GRAY8 = FMT_GRAY | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uintptr_t OPEN_KEY = 0x0123456789ABCDEFu;

enum Call { OPEN, PRECLOSE, CLOSE, PRESIZE, SIZE, SYNC, PAGE, UPDATE, SEPARATION };

const char* call_name(Call call) {
  static const char* const NAMES[] = {"open", "preclose", "close",  "presize",   "size",
                                      "sync", "page",     "update", "separation"};
  return NAMES[call];
}

// Calls one slot of the table for the pair, with fixed further arguments.
int invoke(Call call, void* handle, void* device) {
  DisplayCallbackTable& table = g_display_callbacks;
  switch (call) {
    case OPEN: return table.open(handle, device);
    case PRECLOSE: return table.preclose(handle, device);
    case CLOSE: return table.close(handle, device);
    case PRESIZE: return table.presize(handle, device);
    case SIZE: return table.size_call(handle, device, BITMAP_SIDE, BITMAP_SIDE, BITMAP_SIDE, GRAY8, g_bitmap);
    case SYNC: return table.sync(handle, device);
    case PAGE: return table.page(handle, device);
    case UPDATE: return table.update(handle, device);
    case SEPARATION: return table.separation(handle, device, 2, "Spot", 10, 20, 30, 40);
  }
  return -1;
}

struct Posted {
  uint32_t message;
  WPARAM wparam;
  DisplayImage* image;
  bool operator==(const Posted& other) const {
    return message == other.message && wparam == other.wparam && image == other.image;
  }
};

std::ostream& operator<<(std::ostream& out, const Posted& posted) {
  return out << "{" << posted.message << ", " << posted.wparam << ", " << posted.image << "}";
}

// True when a thread other than the caller finds the mutex owned.
bool held_by_another_thread(HANDLE mutex) {
  bool held = false;
  std::thread other([&] {
    const DWORD outcome = WaitForSingleObject(mutex, 0);
    held = outcome == WAIT_TIMEOUT;
    if (outcome == WAIT_OBJECT_0 || outcome == WAIT_ABANDONED) ReleaseMutex(mutex);
  });
  other.join();
  return held;
}

class DisplayCallbacks : public ::testing::Test {
 protected:
  void SetUp() override {
    MSG message;
    // Gives this thread its message queue before anything is posted to it.
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    display_callbacks_connect(GetCurrentThreadId(), OPEN_KEY, nullptr, 0);
    g_image_list = nullptr;
    take_posted();
  }

  // The records are the GUI thread's to free; here the test frees every
  // record it saw opened, as the GUI thread would on close.
  void TearDown() override {
    take_posted();
    for (DisplayImage* image : opened_) {
      if (image->palette != nullptr) DeleteObject(image->palette);
      if (image->mutex != nullptr && image->mutex != INVALID_HANDLE_VALUE) CloseHandle(image->mutex);
      free(image);
    }
    g_image_list = nullptr;
  }

  // Every image message queued for this thread, in the order of posting.
  std::vector<Posted> take_posted() {
    std::vector<Posted> posted;
    MSG message;
    while (PeekMessageA(&message, reinterpret_cast<HWND>(-1), IMAGE_MSG_OPEN, IMAGE_MSG_UPDATE, PM_REMOVE)) {
      DisplayImage* image = reinterpret_cast<DisplayImage*>(message.lParam);
      if (message.message == IMAGE_MSG_OPEN) opened_.insert(image);
      posted.push_back({message.message, message.wParam, image});
    }
    return posted;
  }

  DisplayImage* open(void* handle, void* device) {
    EXPECT_EQ(invoke(OPEN, handle, device), 0);
    DisplayImage* image = image_find(handle, device);
    EXPECT_EQ(take_posted(), (std::vector<Posted>{{IMAGE_MSG_OPEN, OPEN_KEY, image}}));
    return image;
  }

  void close(void* handle, void* device) {
    EXPECT_EQ(invoke(PRECLOSE, handle, device), 0);
    EXPECT_EQ(invoke(CLOSE, handle, device), 0);
  }

 private:
  std::set<DisplayImage*> opened_;
};

TEST_F(DisplayCallbacks, OpenCreatesALinkedRecordWithAFreeMutex) {
  DisplayImage* image = open(HANDLE_A, DEVICE_1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(g_image_list, image);
  EXPECT_EQ(image->handle, HANDLE_A);
  EXPECT_EQ(image->device, DEVICE_1);
  ASSERT_NE(image->mutex, INVALID_HANDLE_VALUE);
  ASSERT_NE(image->mutex, nullptr);
  EXPECT_FALSE(held_by_another_thread(image->mutex));
}

TEST_F(DisplayCallbacks, PairsSharingAHandleAreSeparateRecords) {
  struct Pair {
    void* handle;
    void* device;
  };
  const Pair pairs[] = {{HANDLE_A, DEVICE_1}, {HANDLE_A, DEVICE_2}, {HANDLE_A, nullptr}, {HANDLE_B, DEVICE_1}};
  std::vector<DisplayImage*> images;
  for (const Pair& pair : pairs) images.push_back(open(pair.handle, pair.device));
  EXPECT_EQ(std::set<DisplayImage*>(images.begin(), images.end()).size(), 4u);
  for (size_t i = 0; i < images.size(); ++i) {
    EXPECT_EQ(invoke(PAGE, pairs[i].handle, pairs[i].device), 0);
    EXPECT_EQ(take_posted(), (std::vector<Posted>{{IMAGE_MSG_PAGE, 0, images[i]}})) << "pair " << i;
  }
}

TEST_F(DisplayCallbacks, SecondOpenForAPairTakesOverUntilItCloses) {
  DisplayImage* older = open(HANDLE_A, DEVICE_1);
  DisplayImage* newer = open(HANDLE_A, DEVICE_1);
  ASSERT_NE(older, newer);
  invoke(PAGE, HANDLE_A, DEVICE_1);
  EXPECT_EQ(take_posted(), (std::vector<Posted>{{IMAGE_MSG_PAGE, 0, newer}}));
  close(HANDLE_A, DEVICE_1);
  EXPECT_EQ(take_posted(), (std::vector<Posted>{{IMAGE_MSG_CLOSE, 0, newer}}));
  invoke(PAGE, HANDLE_A, DEVICE_1);
  EXPECT_EQ(take_posted(), (std::vector<Posted>{{IMAGE_MSG_PAGE, 0, older}}));
}

TEST_F(DisplayCallbacks, CallbacksForAPairWithoutRecordDoNothing) {
  DisplayImage* closed = open(HANDLE_A, DEVICE_1);
  close(HANDLE_A, DEVICE_1);
  ASSERT_EQ(take_posted(), (std::vector<Posted>{{IMAGE_MSG_CLOSE, 0, closed}}));
  EXPECT_EQ(g_image_list, nullptr);
  std::vector<uint8_t> before(sizeof(DisplayImage));
  memcpy(before.data(), closed, before.size());
  for (Call call : {PRECLOSE, CLOSE, PRESIZE, SIZE, SYNC, PAGE, UPDATE, SEPARATION}) {
    EXPECT_EQ(invoke(call, HANDLE_A, DEVICE_1), 0) << call_name(call);
    EXPECT_EQ(invoke(call, HANDLE_B, DEVICE_2), 0) << call_name(call) << " for a pair never opened";
    EXPECT_EQ(take_posted(), std::vector<Posted>{}) << call_name(call);
  }
  // The closed record is still alive until the GUI thread frees it, and
  // nothing touched it.
  EXPECT_EQ(memcmp(before.data(), closed, before.size()), 0);
}

TEST_F(DisplayCallbacks, NoMessageFollowsARecordsCloseMessage) {
  DisplayImage* first = open(HANDLE_A, DEVICE_1);
  DisplayImage* second = open(HANDLE_A, DEVICE_2);
  struct Step {
    Call call;
    void* device;
  };
  const Step steps[] = {
      {PRESIZE, DEVICE_1}, {SIZE, DEVICE_1},     {UPDATE, DEVICE_1}, {PRESIZE, DEVICE_2}, {SIZE, DEVICE_2},
      {SYNC, DEVICE_2},    {PAGE, DEVICE_1},     {PRECLOSE, DEVICE_1}, {CLOSE, DEVICE_1}, {PAGE, DEVICE_1},
      {SIZE, DEVICE_1},    {UPDATE, DEVICE_1},   {SYNC, DEVICE_1},   {PAGE, DEVICE_2},    {SEPARATION, DEVICE_1},
      {CLOSE, DEVICE_1},   {PRECLOSE, DEVICE_2}, {CLOSE, DEVICE_2},  {PAGE, DEVICE_2},    {SYNC, DEVICE_2},
  };
  for (const Step& step : steps) EXPECT_EQ(invoke(step.call, HANDLE_A, step.device), 0);
  const std::vector<Posted> posted = take_posted();
  for (DisplayImage* image : {first, second}) {
    int closes = 0;
    bool after_close = false;
    for (const Posted& message : posted) {
      if (message.image != image) continue;
      EXPECT_FALSE(after_close) << "message " << message.message << " after the close message";
      if (message.message == IMAGE_MSG_CLOSE) {
        ++closes;
        after_close = true;
      }
    }
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(image->closing, 1);
  }
  EXPECT_EQ(g_image_list, nullptr);
}

TEST_F(DisplayCallbacks, SyncAndUpdatePostOnlyWhenNoNoticeIsOutstanding) {
  // Script letters: s sync, u update, p page; the GUI thread's part:
  // c clears pending_sync as it begins to serve a sync, t sets pending_update
  // as it starts the repaint timer, d clears both once a sync or page is done.
  struct Case {
    const char* name;
    std::string script;
    std::vector<uint32_t> posted;
  };
  const uint32_t S = IMAGE_MSG_SYNC, U = IMAGE_MSG_UPDATE, P = IMAGE_MSG_PAGE;
  const Case cases[] = {
      {"a thousand updates post one", std::string(1000, 'u'), {U}},
      {"update after its timer started posts nothing", "utu", {U}},
      {"sync while one is queued posts nothing", "ss", {S}},
      {"sync once the queued one is being served posts again", "scs", {S, S}},
      {"update while a sync is queued posts nothing", "suu", {S}},
      {"update once the queued sync is being served posts", "scu", {S, U}},
      {"update after a sync is done posts again", "scdu", {S, U}},
      {"update after a page is done posts again", "utpdu", {U, P, U}},
      {"sync while an update is pending posts", "us", {U, S}},
      {"page posts every time", "pp", {P, P}},
      {"page posts whatever the flags", "usp", {U, S, P}},
  };
  for (const Case& c : cases) {
    DisplayImage* image = open(HANDLE_A, DEVICE_1);
    for (char letter : c.script) {
      switch (letter) {
        case 's': EXPECT_EQ(invoke(SYNC, HANDLE_A, DEVICE_1), 0); break;
        case 'u': EXPECT_EQ(invoke(UPDATE, HANDLE_A, DEVICE_1), 0); break;
        case 'p': EXPECT_EQ(invoke(PAGE, HANDLE_A, DEVICE_1), 0); break;
        case 'c': image->pending_sync = 0; break;
        case 't': image->pending_update = 1; break;
        case 'd': image->pending_sync = 0; image->pending_update = 0; break;
      }
    }
    std::vector<uint32_t> messages;
    for (const Posted& posted : take_posted()) {
      EXPECT_EQ(posted.image, image) << c.name;
      messages.push_back(posted.message);
    }
    EXPECT_EQ(messages, c.posted) << c.name;
    close(HANDLE_A, DEVICE_1);
    take_posted();
  }
}

TEST_F(DisplayCallbacks, PresizeAndPrecloseTakeTheLockAndSizeReleasesIt) {
  struct Step {
    Call call;
    bool held_after;
    std::vector<uint32_t> posted;
  };
  const Step steps[] = {
      {PRESIZE, true, {}},   {SIZE, false, {IMAGE_MSG_SIZE}}, {PRECLOSE, true, {}},
      {SIZE, false, {IMAGE_MSG_SIZE}}, {PRECLOSE, true, {}}, {CLOSE, true, {IMAGE_MSG_CLOSE}},
  };
  DisplayImage* image = open(HANDLE_A, DEVICE_1);
  for (const Step& step : steps) {
    EXPECT_EQ(invoke(step.call, HANDLE_A, DEVICE_1), 0);
    EXPECT_EQ(held_by_another_thread(image->mutex), step.held_after) << "after " << call_name(step.call);
    std::vector<uint32_t> messages;
    for (const Posted& posted : take_posted()) messages.push_back(posted.message);
    EXPECT_EQ(messages, step.posted) << call_name(step.call);
  }
}

// A thread that waits for the lock while the size call runs, as painting
// does, gets it only with the new description in place.
TEST_F(DisplayCallbacks, ThreadWaitingForTheLockSeesTheNewBitmap) {
  DisplayImage* image = open(HANDLE_A, DEVICE_1);
  invoke(PRESIZE, HANDLE_A, DEVICE_1);
  LONG seen_width = -1;
  HANDLE waiting = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread reader([&] {
    SetEvent(waiting);
    if (WaitForSingleObject(image->mutex, 10000) != WAIT_OBJECT_0) return;
    seen_width = image->header.biWidth;
    ReleaseMutex(image->mutex);
  });
  WaitForSingleObject(waiting, 10000);
  g_display_callbacks.size_call(HANDLE_A, DEVICE_1, 3, 2, 3, GRAY8, g_bitmap);
  reader.join();
  CloseHandle(waiting);
  EXPECT_EQ(seen_width, 3);
}

TEST_F(DisplayCallbacks, SizeDescribesTheBitmapAndPostsEvenWhenRefused) {
  struct Case {
    uint32_t format;
    int32_t bit_count;
    bool has_palette;
  };
  const Case cases[] = {
      {GRAY8, 8, true},
      {FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST, 24, false},
      {0x3 | FMT_DEPTH_8, 0, false},
  };
  DisplayImage* image = open(HANDLE_A, DEVICE_1);
  for (const Case& c : cases) {
    invoke(PRESIZE, HANDLE_A, DEVICE_1);
    EXPECT_EQ(g_display_callbacks.size_call(HANDLE_A, DEVICE_1, 2, 2, 8, c.format, g_bitmap), 0);
    EXPECT_EQ(take_posted(), (std::vector<Posted>{{IMAGE_MSG_SIZE, 0, image}})) << std::hex << c.format;
    EXPECT_FALSE(held_by_another_thread(image->mutex)) << std::hex << c.format;
    EXPECT_EQ(image->format, c.format);
    EXPECT_EQ(image->image, g_bitmap);
    EXPECT_EQ(image->header.biBitCount, c.bit_count) << std::hex << c.format;
    EXPECT_EQ(image->palette != nullptr, c.has_palette) << std::hex << c.format;
  }
}

TEST_F(DisplayCallbacks, SeparationStoresEntriesZeroToSevenAndPostsNothing) {
  struct Case {
    int component;
    bool stored;
  };
  const Case cases[] = {{-1, false}, {0, true}, {7, true}, {8, false}};
  const std::string long_name(100, 'g');
  for (const Case& c : cases) {
    DisplayImage* image = open(HANDLE_A, DEVICE_1);
    EXPECT_EQ(g_display_callbacks.separation(HANDLE_A, DEVICE_1, c.component, long_name.c_str(), 65535, 1, 2, 3),
              0);
    EXPECT_EQ(take_posted(), std::vector<Posted>{}) << c.component;
    int32_t used = 0;
    for (const Separation& separation : image->separations) used += separation.used;
    EXPECT_EQ(used, c.stored ? 1 : 0) << c.component;
    if (c.stored) {
      const Separation& separation = image->separations[c.component];
      EXPECT_EQ(std::string(separation.name), long_name.substr(0, 63));
      EXPECT_EQ(separation.cyan, 65535);
      EXPECT_EQ(separation.magenta, 1);
      EXPECT_EQ(separation.yellow, 2);
      EXPECT_EQ(separation.black, 3);
    }
    close(HANDLE_A, DEVICE_1);
    take_posted();
  }
}

// Top-level windows of the test, visible so that they can be the foreground.
class ForegroundWindows {
 public:
  ForegroundWindows() {
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = CLASS_NAME;
    RegisterClassA(&window_class);
  }
  ~ForegroundWindows() {
    for (HWND window : windows_) DestroyWindow(window);
    pump();
    UnregisterClassA(CLASS_NAME, GetModuleHandleA(nullptr));
  }

  HWND create(const char* title) {
    HWND window = CreateWindowExA(0, CLASS_NAME, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 150,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    windows_.push_back(window);
    return window;
  }

  // Serves the windows' own messages only: the thread's image messages stay
  // queued for the test to read.
  void pump() {
    MSG message;
    for (HWND window : windows_) {
      while (PeekMessageA(&message, window, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
  }

  bool bring_to_front(HWND window) {
    return wait_until([&] {
      pump();
      if (GetForegroundWindow() != window) SetForegroundWindow(window);
      return GetForegroundWindow() == window;
    });
  }

 private:
  static constexpr const char* CLASS_NAME = "TavrelCallbackTestWindow";
  std::vector<HWND> windows_;
};

TEST_F(DisplayCallbacks, CloseGivesTheForegroundBackOnlyWhenTheImageWindowHasIt) {
  struct Case {
    const char* name;
    bool image_window_exists;
    bool image_window_in_front;
    bool console_in_front_after;
  };
  const Case cases[] = {
      {"image window in front", true, true, true},
      {"another window in front", true, false, false},
      {"no image window yet", false, false, false},
  };
  for (const Case& c : cases) {
    ForegroundWindows windows;
    HWND console_window = windows.create("Tavrel test console");
    display_callbacks_connect(GetCurrentThreadId(), OPEN_KEY, console_window, 0);
    HWND image_window = windows.create("Tavrel test image");
    HWND other_window = windows.create("Tavrel test other");
    DisplayImage* image = open(HANDLE_A, DEVICE_1);
    image->hwnd = c.image_window_exists ? image_window : nullptr;
    HWND front = c.image_window_in_front ? image_window : other_window;
    ASSERT_TRUE(windows.bring_to_front(front)) << c.name;

    close(HANDLE_A, DEVICE_1);

    // Read before this thread serves its windows again. The close callback
    // runs here, on the thread that owns the windows, so its
    // SetForegroundWindow has taken effect when it returns, on Windows as
    // under Wine. Under Wine with openbox the window manager gives the focus
    // to each window it maps, and Wine makes that window the foreground when
    // the thread serves the window manager's word: on a busy machine that
    // word may still be on its way and would move the foreground afterwards.
    EXPECT_EQ(GetForegroundWindow(), c.console_in_front_after ? console_window : front) << c.name;
    EXPECT_EQ(take_posted(), (std::vector<Posted>{{IMAGE_MSG_CLOSE, 0, image}})) << c.name;
  }
}

}  // namespace

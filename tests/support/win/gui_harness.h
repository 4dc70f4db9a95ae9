// Runs the program's GUI thread inside a test program and lets the test post
// image messages to it and wait until they have been handled.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "image/display_image.h"
#include "support/win/settings_key.h"

// Starts the GUI thread once per test program and waits until it accepts
// thread messages; returns its identifier.
DWORD gui_harness_start();

// Starts the GUI thread and hands the display callbacks its identifier and
// open key, as the run does, so that a test can call them as the interpreter
// would; each device keeps `keep_pages` pages, none unless a test asks.
void gui_harness_connect_callbacks(int32_t keep_pages = 0);

// A record as the open callback leaves it (with its mutex), not linked in
// g_image_list. `device` null makes a trace record.
DisplayImage* gui_new_record(void* device);

void gui_post(UINT message, DisplayImage* image);

// Posts to the thread what any other process might: the number of each image
// message with a null, a small and a large garbage lParam, and wParam 0.
void post_stranger_image_messages(DWORD thread_id);

// The longest a test waits for Wine, the X server, the window manager or
// another process to do something: on a machine busy with other builds a
// program can take many seconds to start and a window manager as long to
// answer. A wait that succeeds ends as soon as it does.
constexpr DWORD WAIT_LIMIT_MS = 30000;

// The longest a test waits for a program that already shows its window to
// answer: the paint after a scroll reaching the screen, the restore after
// the page call. No process starts meanwhile, so it is a third of
// WAIT_LIMIT_MS, and a test that has caught a fault ends soon after.
constexpr DWORD ANSWER_LIMIT_MS = WAIT_LIMIT_MS / 3;

// Waits, at most WAIT_LIMIT_MS, until every message posted before it has
// been taken off the GUI thread's queue and handled, in its message loop or
// in a modal loop. False on time-out.
bool gui_fence();

// As gui_fence, and then runs `work` on the GUI thread, where the program's
// GUI-thread-only state may be set.
bool gui_run(const std::function<void()>& work);

// Counts the WM_TIMER messages for `window` that the GUI thread takes off its
// queue, in whichever loop; a null window counts the ticks of thread timers.
// False when the count cannot be made.
bool start_counting_timer_ticks(HWND window);
int32_t counted_timer_ticks();
void stop_counting_timer_ticks();

// Polls `condition` every few milliseconds for at most `timeout_ms`.
bool wait_until(const std::function<bool()>& condition, DWORD timeout_ms = WAIT_LIMIT_MS);

// Posts the close message for each record and waits until they have been
// handled; true when that happened and no image window is left.
bool gui_close_records(const std::vector<DisplayImage*>& records);

// The image windows that the GUI thread owns now.
std::vector<HWND> gui_image_windows();

std::string window_title(HWND hwnd);

// A test that opens records' windows on the GUI thread, owning the settings
// key meanwhile; the records still open are closed at its end.
class GuiRecordTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens a record's window as the open message does, for a bitmap of
  // width x height; null `device` makes a trace record.
  DisplayImage* open_record(void* device, int32_t width = 0, int32_t height = 0);
  // Posts the record's close message and waits until it has been handled:
  // the window and the record are gone.
  void close_record(DisplayImage* image);
  // Posts a message and waits until it has been handled.
  void handle(UINT message, DisplayImage* image);

  SettingsKeyGuard settings_;
  std::vector<DisplayImage*> records_;
};

// A test that plays the interpreter for one display device: it owns the
// device's bitmap and calls the program's display callbacks on its own
// thread, as the library does, while the GUI thread runs in-process. The
// device is open from SetUp on, its window at a remembered placement: under
// openbox a window that opens minimised without one is placed by the window
// manager some time after it is first restored, while with one it stays
// where the program puts it, so the tests can move it without a race.
class CallbackDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The open callback: a record and its window, opened minimised.
  void open_device();
  // The preclose and close callbacks: the GUI thread destroys the window,
  // which stores its placement, and frees the record.
  void close_device();
  // The presize and size calls, handled by the GUI thread.
  void size_call(int32_t width, int32_t height, int32_t raster, uint32_t format, uint8_t* bitmap);
  // The page call, handled: the window is restored, raised and painted.
  void page_call();

  SettingsKeyGuard settings_;
  int32_t keep_pages_ = 0;  // how many pages the device keeps, set before SetUp
  int handle_ = 0;  // the callbacks' handle and device are these addresses
  int device_ = 0;
  DisplayImage* image_ = nullptr;
  HWND hwnd_ = nullptr;
};

// The program under load: hundreds of devices through the real callbacks and
// GUI thread, and a flood of update calls from the stand-in library.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "interp/display_callbacks.h"
#include "support/format_cases.h"
#include "support/guarded_buffer.h"
#include "support/sized_record.h"
#include "support/win/call_log.h"
#include "support/win/gdi_objects.h"
#include "support/win/gui_harness.h"
#include "support/win/netpbm_page.h"
#include "support/win/process.h"
#include "support/win/update_flood.h"
namespace {

constexpr int32_t PAGE_WIDTH = 61;
constexpr int32_t PAGE_HEIGHT = 47;
constexpr int32_t UPDATES_PER_PAGE = 40;

// Drives one device through its whole life as the interpreter does. The
// bitmap is released the moment the close call returns, with a guard page
// behind it, so a read of it by the GUI thread afterwards faults.
void show_one_page(void* device, uint32_t format) {
  const int32_t raster = word_aligned_raster(format, PAGE_WIDTH);
  GuardedBuffer bitmap = guarded_buffer_new(static_cast<size_t>(raster) * PAGE_HEIGHT);
  for (size_t i = 0; i < bitmap.size; ++i) bitmap.data[i] = static_cast<uint8_t>(i * 7);
  static int handle;
  const DisplayCallbackTable& table = g_display_callbacks;
  table.open(&handle, device);
  table.presize(&handle, device);
  table.size_call(&handle, device, PAGE_WIDTH, PAGE_HEIGHT, raster, format, bitmap.data);
  for (int32_t i = 0; i < UPDATES_PER_PAGE; ++i) table.update(&handle, device);
  table.sync(&handle, device);
  table.page(&handle, device);
  table.preclose(&handle, device);
  table.close(&handle, device);
  guarded_buffer_free(&bitmap);
}

TEST(Load, HundredsOfDevicesLeaveNoWindowsAndNoGdiObjectsBehind) {
  gui_harness_connect_callbacks();
  const std::vector<FormatCase>& formats = supported_format_cases();
  static int device;
  // One device first, so that what is made once per process (the window
  // class, cached device contexts) is in the baseline.
  show_one_page(&device, formats[0].word);
  ASSERT_TRUE(gui_fence());
  ASSERT_TRUE(wait_until([] { return gui_image_windows().empty(); }));
  const DWORD baseline = gdi_object_count();

  const int32_t pages = 300;
  for (int32_t i = 0; i < pages; ++i) {
    show_one_page(i % 7 == 0 ? nullptr : &device, formats[static_cast<size_t>(i) % formats.size()].word);
  }
  // Each window is shown, painted and destroyed in turn, which takes longer
  // than one fence waits.
  const DWORD start = GetTickCount();
  ASSERT_TRUE(wait_until(gui_fence, 120000));
  EXPECT_TRUE(gui_image_windows().empty()) << "windows left behind";
  printf("%d pages shown and closed in %lu ms\n", pages, GetTickCount() - start);
  DWORD now = 0;
  EXPECT_TRUE(wait_until([&] { return (now = gdi_object_count()) <= baseline; }))
      << "GDI objects: " << baseline << " before " << pages << " pages, " << now << " after";
  printf("GDI objects: %lu before %d pages, %lu after\n", baseline, pages, now);
}

// A grey page of the given size in a new temporary file.
std::string new_grey_page(int32_t width, int32_t height) {
  const std::string path = temp_path("page") + ".pgm";
  EXPECT_TRUE(write_grey_page(path, width, height)) << path;
  return path;
}

// A window that gives no answer to a probe for this long has hung: its
// messages are starved. A loaded machine answers within a second or two;
// how fast the window answers is the paint benchmark's figure, not this test's.
constexpr uint32_t HANG_LIMIT_MS = 20000;

TEST(Load, WindowKeepsAnsweringThroughAFloodOfUpdates) {
  const UpdateFlood flood = run_update_flood(HANG_LIMIT_MS);
  ASSERT_TRUE(flood.window_found);
  EXPECT_FALSE(flood.window_hung) << "after " << flood.answers_us.size() << " answers";
  EXPECT_TRUE(flood.page_shown);
  EXPECT_TRUE(flood.run.finished);
  EXPECT_EQ(flood.run.exit_code, 0u) << flood.run.err;
  EXPECT_GT(flood.answers_us.size(), 0u);
  EXPECT_GE(flood.update_calls, static_cast<size_t>(FLOOD_PAGE_ROWS));
  double slowest_us = 0;
  for (double answer_us : flood.answers_us) slowest_us = std::max(slowest_us, answer_us);
  printf("%zu update calls, %zu probes answered, the slowest in %.0f ms\n", flood.update_calls,
         flood.answers_us.size(), slowest_us / 1000);
}

}  // namespace

namespace {

// What a user may do to the window while its page renders; each is posted,
// so the test never waits on the program's thread.
void bother_window(HWND window, int32_t turn) {
  switch (turn % 5) {
    case 0:
      ShowWindowAsync(window, SW_MAXIMIZE);
      break;
    case 1:
      ShowWindowAsync(window, SW_MINIMIZE);
      break;
    case 2:
      ShowWindowAsync(window, SW_RESTORE);
      break;
    case 3:
      SetWindowPos(window, nullptr, 40 + turn % 50, 30 + turn % 40, 500, 400,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
      break;
    default:
      // The system menu's modal loop, ended again at once.
      PostMessageA(window, WM_SYSCOMMAND, SC_KEYMENU, ' ');
      PostMessageA(window, WM_CANCELMODE, 0, 0);
      break;
  }
}

// The user's actions on each page before closing its window; a window
// closed while its page renders comes back when the page is complete.
constexpr int32_t TURNS_BEFORE_CLOSING = 25;

TEST(Load, UserHandlingTheWindowWhilePagesRenderLosesNothing) {
  const std::string page = new_grey_page(300, 1600);
  CallLogFile log;
  // Two slow pages, one after the other, on the same run.
  ProgramSession session = start_program(
      "tavrelc.exe", {"-dStandinBandHeight=8", "-dStandinBandDelay=15", "-dStandinCommands", page},
      {log.environment_entry()});
  int32_t turns = 0;
  int32_t turns_this_page = 0;
  auto pages_shown = [&] { return call_log_count(log.lines(), "display page"); };
  for (size_t page_number = 1; page_number <= 2; ++page_number) {
    if (page_number == 2) write_input(&session, "(" + page + ") run\n");
    turns_this_page = 0;
    while (pages_shown() < page_number && turns < 2000) {
      HWND window = FindWindowA("Tavrel Image", nullptr);
      if (window && turns_this_page < TURNS_BEFORE_CLOSING) {
        bother_window(window, turns_this_page++);
        ++turns;
      } else if (window && turns_this_page == TURNS_BEFORE_CLOSING) {
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        ++turns_this_page;
      }
      Sleep(10);
    }
    EXPECT_GT(turns_this_page, TURNS_BEFORE_CLOSING) << "page " << page_number << " ended too soon";
  }
  // Every page is shown in the end, whatever happened to its window.
  EXPECT_TRUE(wait_until([] { return FindWindowA("Tavrel Image", nullptr) != nullptr; }, 10000));
  write_input(&session, "quit\n");
  const ProgramRun run = finish_program(&session, 30000);
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 0u) << run.err;
  EXPECT_EQ(pages_shown(), 2u);
  printf("%d window actions while two pages rendered\n", turns);
  DeleteFileA(page.c_str());
}

}  // namespace

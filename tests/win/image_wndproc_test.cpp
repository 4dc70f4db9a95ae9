#include "gui/window/image_wndproc.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "image/display_image.h"
#include "image/format_word.h"
#include "interp/display_callbacks.h"
#include "interp/image_registry.h"
#include "render/draw_win.h"
#include "support/sized_record.h"
#include "support/win/call_log.h"
#include "support/win/gui_harness.h"
#include "support/win/netpbm_page.h"
#include "support/win/process.h"
#include "support/win/program_windows.h"
#include "support/win/settings_key.h"
#include "support/win/window_pixels.h"

namespace {

constexpr uint32_t BACKGROUND = rgb_pixel(192, 192, 192);
constexpr uint32_t BLANK = rgb_pixel(0, 0, 0);
// Blue, green, red bytes, bottom row first: a format that GDI takes as it is.
constexpr uint32_t BGR_FORMAT = FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST | FMT_BOTTOM_ROW_FIRST;
constexpr char START_PLACEMENT[] = "40 40 500 400";

// A colour that tells every pixel of a page up to 4096 x 4096 from the others.
uint32_t page_pixel(int32_t x, int32_t row) {
  return rgb_pixel(x & 0xFF, row & 0xFF, (x >> 8 & 0xF) << 4 | (row >> 8 & 0xF));
}

// A page of the test's own, rendered row by row as the interpreter would.
class ImageView : public CallbackDeviceTest {
 protected:
  // A size call for a page of width x height, blank until rows are rendered.
  void announce(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
    raster_ = word_aligned_raster(BGR_FORMAT, width);
    bitmap_.assign(static_cast<size_t>(raster_) * height, 0);
    size_call(width, height, raster_, BGR_FORMAT, bitmap_.data());
  }

  // Renders picture rows first_row to end_row - 1.
  void render_rows(int32_t first_row, int32_t end_row) {
    render_bgr_rows(bitmap_.data(), raster_, width_, height_, first_row, end_row, page_pixel);
  }

  void show_page(int32_t width, int32_t height) {
    announce(width, height);
    render_rows(0, height);
    page_call();
  }

  // Sets the outer size; the window manager places it, the client area is
  // what is left inside the frame and the scroll bars.
  void place_window(int32_t x, int32_t y, int32_t width, int32_t height) {
    ASSERT_TRUE(::place_window(hwnd_, x, y, width, height));
    ASSERT_TRUE(gui_fence());
  }

  void resize_window(int32_t width, int32_t height) { place_window(40, 40, width, height); }

  RECT client_rect() const {
    RECT client = {};
    GetClientRect(hwnd_, &client);
    return client;
  }

  // What the client area must show: the page from the scroll position on,
  // inside the page; the background beyond it.
  uint32_t expected_pixel(int32_t x, int32_t y) const {
    const int32_t column = image_->hscroll_pos + x;
    const int32_t row = image_->vscroll_pos + y;
    if (column >= width_ || row >= height_) return BACKGROUND;
    return row < rendered_rows_ ? page_pixel(column, row) : BLANK;
  }

  ::testing::AssertionResult shows_the_view() const {
    return client_shows(hwnd_, [&](int32_t x, int32_t y) { return expected_pixel(x, y); })
           << " (view at " << image_->hscroll_pos << "," << image_->vscroll_pos << ")";
  }

  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t raster_ = 0;
  int32_t rendered_rows_ = INT32_MAX;
  std::vector<uint8_t> bitmap_;
};

SCROLLINFO scroll_info(HWND hwnd, int bar) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(hwnd, bar, &info);
  return info;
}

TEST_F(ImageView, ALargePageScrollsByBarRequestsAndShowsExactlyThatPart) {
  show_page(1200, 1100);
  resize_window(500, 400);
  const RECT client = client_rect();
  const int32_t width = client.right;
  const int32_t height = client.bottom;
  ASSERT_EQ(image_->client_width, width);
  ASSERT_EQ(image_->client_height, height);
  EXPECT_EQ(image_->hscroll_max, 1200 - width);
  EXPECT_EQ(image_->vscroll_max, 1100 - height);
  EXPECT_TRUE(shows_the_view());

  struct Step {
    UINT message;
    WORD request;
    WORD thumb;
    int32_t hpos, vpos;
  } steps[] = {
      {WM_VSCROLL, SB_LINEDOWN, 0, 0, height / 16},
      {WM_VSCROLL, SB_PAGEDOWN, 0, 0, height / 16 + height},
      {WM_HSCROLL, SB_THUMBTRACK, 123, 123, height / 16 + height},
      {WM_HSCROLL, SB_LINELEFT, 0, 123 - width / 16, height / 16 + height},
      {WM_HSCROLL, SB_RIGHT, 0, 1200 - width, height / 16 + height},
      {WM_HSCROLL, SB_PAGERIGHT, 0, 1200 - width, height / 16 + height},
      {WM_VSCROLL, SB_BOTTOM, 0, 1200 - width, 1100 - height},
      {WM_VSCROLL, SB_LINEUP, 0, 1200 - width, 1100 - height - height / 16},
      {WM_HSCROLL, SB_PAGELEFT, 0, 1200 - 2 * width, 1100 - height - height / 16},
      {WM_HSCROLL, SB_LEFT, 0, 0, 1100 - height - height / 16},
      {WM_VSCROLL, SB_THUMBPOSITION, 65535, 0, 1100 - height},
      {WM_VSCROLL, SB_TOP, 0, 0, 0},
      {WM_VSCROLL, SB_ENDSCROLL, 0, 0, 0},
  };
  for (const Step& step : steps) {
    SendMessageA(hwnd_, step.message, MAKEWPARAM(step.request, step.thumb), 0);
    const char* bar = step.message == WM_HSCROLL ? "horizontal" : "vertical";
    ASSERT_EQ(image_->hscroll_pos, step.hpos) << bar << " request " << step.request;
    ASSERT_EQ(image_->vscroll_pos, step.vpos) << bar << " request " << step.request;
    EXPECT_EQ(scroll_info(hwnd_, SB_HORZ).nPos, step.hpos) << bar << " request " << step.request;
    EXPECT_EQ(scroll_info(hwnd_, SB_VERT).nPos, step.vpos) << bar << " request " << step.request;
    EXPECT_TRUE(shows_the_view()) << bar << " request " << step.request;
  }
  const SCROLLINFO vertical = scroll_info(hwnd_, SB_VERT);
  EXPECT_EQ(vertical.nMax, 1099);
  EXPECT_EQ(vertical.nPage, static_cast<UINT>(height));
}

TEST_F(ImageView, TheWheelScrollsWholeNotchesAndGathersPartialOnes) {
  show_page(900, 700);
  resize_window(500, 400);
  UINT lines = 0;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  ASSERT_GT(lines, 0u);
  ASSERT_LT(lines, 16u) << "a notch of this test must stay within the page";
  const int32_t down = static_cast<int32_t>(lines) * (image_->client_height / 16);
  const int32_t right = static_cast<int32_t>(lines) * (image_->client_width / 16);

  // Wheel deltas: positive away from the user (up) or, tilted, to the right.
  struct Turn {
    UINT message;
    WORD keys;
    short delta;
    int32_t hpos, vpos;
  } turns[] = {
      {WM_MOUSEWHEEL, 0, 120, 0, 0},  // up at the top: nothing to scroll
      {WM_MOUSEWHEEL, 0, -120, 0, down},
      {WM_MOUSEWHEEL, 0, -30, 0, down},
      {WM_MOUSEWHEEL, 0, -30, 0, down},
      {WM_MOUSEWHEEL, 0, -30, 0, down},
      {WM_MOUSEWHEEL, 0, -30, 0, 2 * down},
      {WM_MOUSEWHEEL, MK_SHIFT, -120, right, 2 * down},
      {WM_MOUSEHWHEEL, 0, 240, 3 * right, 2 * down},
      {WM_MOUSEHWHEEL, 0, -120, 2 * right, 2 * down},
      {WM_MOUSEWHEEL, MK_SHIFT, 120, right, 2 * down},
      {WM_MOUSEWHEEL, 0, 360, right, 0},
  };
  for (const Turn& turn : turns) {
    POINT cursor = {100, 100};
    ClientToScreen(hwnd_, &cursor);
    SendMessageA(hwnd_, turn.message, MAKEWPARAM(turn.keys, turn.delta),
                 MAKELPARAM(cursor.x, cursor.y));
    const char* wheel = turn.message == WM_MOUSEHWHEEL ? "tilt" : "wheel";
    ASSERT_EQ(image_->hscroll_pos, turn.hpos)
        << wheel << " " << turn.delta << " keys " << turn.keys;
    ASSERT_EQ(image_->vscroll_pos, turn.vpos)
        << wheel << " " << turn.delta << " keys " << turn.keys;
    EXPECT_TRUE(shows_the_view()) << wheel << " " << turn.delta << " keys " << turn.keys;
  }
}

TEST_F(ImageView, TheAreaBeyondASmallPageIsTheBackgroundGrey) {
  show_page(120, 80);
  resize_window(500, 400);
  EXPECT_EQ(image_->client_width, 120);
  EXPECT_EQ(image_->client_height, 80);
  EXPECT_EQ(image_->hscroll_max, 0);
  EXPECT_EQ(image_->vscroll_max, 0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd_, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
  EXPECT_TRUE(shows_the_view());
  const ClientPixels shot = capture_client(hwnd_);
  ASSERT_GT(shot.width, 120);
  ASSERT_GT(shot.height, 80);
  EXPECT_EQ(shot.at(119, 79), page_pixel(119, 79));
  EXPECT_EQ(shot.at(120, 10), BACKGROUND);
  EXPECT_EQ(shot.at(10, 80), BACKGROUND);
  EXPECT_EQ(shot.at(shot.width - 1, shot.height - 1), BACKGROUND);
}

TEST_F(ImageView, OnlyTheVerticalBarAppearsForATallNarrowPage) {
  show_page(200, 900);
  resize_window(500, 400);
  EXPECT_EQ(GetWindowLongPtrA(hwnd_, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), WS_VSCROLL);
  EXPECT_EQ(image_->client_width, 200);
  EXPECT_EQ(image_->client_height, client_rect().bottom);
  EXPECT_EQ(image_->vscroll_max, 900 - client_rect().bottom);
  SendMessageA(hwnd_, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_TRUE(shows_the_view());
}

// A page exactly as wide as the client area but taller needs the vertical
// bar, which narrows the client area, so the horizontal bar is needed too:
// the view must end up fitted to the client area left after both bars.
TEST_F(ImageView, ABarThatNarrowsTheClientAreaBringsTheOtherBar) {
  show_page(50, 50);
  resize_window(500, 400);
  const int32_t width_without_bars = client_rect().right;
  show_page(width_without_bars, 1500);
  EXPECT_EQ(GetWindowLongPtrA(hwnd_, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL),
            WS_HSCROLL | WS_VSCROLL);
  const RECT client = client_rect();
  EXPECT_LT(client.right, width_without_bars);
  EXPECT_EQ(image_->client_width, client.right);
  EXPECT_EQ(image_->client_height, client.bottom);
  EXPECT_EQ(image_->hscroll_max, width_without_bars - client.right);
  EXPECT_EQ(image_->vscroll_max, 1500 - client.bottom);
  SendMessageA(hwnd_, WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_EQ(image_->hscroll_pos, image_->hscroll_max);
  EXPECT_TRUE(shows_the_view());
}

// Once the close callback has marked the device closing, the interpreter may
// already have released the bitmap: nothing reads it any more.
TEST_F(ImageView, AClosingDevicesWindowPaintsOnlyTheBackgroundAndKeepsItsView) {
  show_page(900, 700);
  resize_window(500, 400);
  SendMessageA(hwnd_, WM_VSCROLL, SB_BOTTOM, 0);
  const int32_t width = image_->client_width;
  const int32_t pos = image_->vscroll_pos;
  image_->closing = 1;
  resize_window(450, 350);
  EXPECT_EQ(image_->client_width, width);
  EXPECT_EQ(image_->vscroll_pos, pos);
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const bool background =
      static_cast<bool>(client_shows(hwnd_, [](int32_t, int32_t) { return BACKGROUND; }));
  image_->closing = 0;
  EXPECT_TRUE(background);
}

// A size call that leaves nothing to show keeps its width and height in the
// record; the window must still show none of the page it showed before, and
// no scroll bars for a page it does not show.
TEST_F(ImageView, ASizeCallWithNothingToShowLeavesOnlyTheBackgroundAfterAPage) {
  constexpr int32_t WIDTH = 900;
  constexpr int32_t HEIGHT = 700;
  constexpr int32_t RASTER = 3 * WIDTH;
  struct Case {
    const char* what;
    int32_t width, height, raster;
    uint32_t format;
    bool has_bitmap;
  };
  const Case cases[] = {
      {"grey at 16 bits", WIDTH, HEIGHT, RASTER, 0x22002, true},
      {"two colour kinds", WIDTH, HEIGHT, RASTER, 0x20803, true},
      {"no colour kind", WIDTH, HEIGHT, RASTER, 0x20800, true},
      {"native at 2 bits", WIDTH, HEIGHT, RASTER, 0x20201, true},
      {"RGB at 16 bits", WIDTH, HEIGHT, RASTER, 0x22004, true},
      {"CMYK at 4 bits", WIDTH, HEIGHT, RASTER, 0x20408, true},
      {"separations at 1 bit", WIDTH, HEIGHT, RASTER, 0xA0100, true},
      {"separations and native", WIDTH, HEIGHT, RASTER, 0xA0801, true},
      {"raster short of a row", WIDTH, HEIGHT, RASTER - 1, BGR_FORMAT, true},
      {"negative width", -WIDTH, HEIGHT, RASTER, BGR_FORMAT, true},
      {"negative height", WIDTH, -HEIGHT, RASTER, BGR_FORMAT, true},
      {"no bitmap", WIDTH, HEIGHT, RASTER, BGR_FORMAT, false},
  };
  const auto only_background = [](int32_t, int32_t) { return BACKGROUND; };
  for (const Case& c : cases) {
    show_page(WIDTH, HEIGHT);
    ASSERT_TRUE(shows_the_view()) << c.what;
    ASSERT_NE(GetWindowLongPtrA(hwnd_, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0) << c.what;
    size_call(c.width, c.height, c.raster, c.format, c.has_bitmap ? bitmap_.data() : nullptr);
    g_display_callbacks.sync(&handle_, &device_);
    page_call();
    EXPECT_TRUE(client_shows(hwnd_, only_background)) << c.what;
    EXPECT_EQ(GetWindowLongPtrA(hwnd_, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0) << c.what;
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
    EXPECT_TRUE(client_shows(hwnd_, only_background)) << c.what << ", painted again";
  }
}

TEST_F(ImageView, ResizingRefitsTheViewAndPullsThePositionBackToTheNewMaximum) {
  show_page(900, 700);
  resize_window(500, 400);
  SendMessageA(hwnd_, WM_VSCROLL, SB_BOTTOM, 0);
  SendMessageA(hwnd_, WM_HSCROLL, SB_RIGHT, 0);
  ASSERT_EQ(image_->vscroll_pos, 700 - client_rect().bottom);

  resize_window(600, 500);
  EXPECT_EQ(image_->client_height, client_rect().bottom);
  EXPECT_EQ(image_->vscroll_max, 700 - client_rect().bottom);
  EXPECT_EQ(image_->vscroll_pos, image_->vscroll_max);
  EXPECT_EQ(image_->hscroll_pos, 900 - client_rect().right);
  EXPECT_TRUE(shows_the_view());

  const int32_t bottom = image_->vscroll_pos;
  resize_window(300, 250);
  EXPECT_EQ(image_->vscroll_pos, bottom);
  EXPECT_EQ(image_->vscroll_max, 700 - client_rect().bottom);
  EXPECT_TRUE(shows_the_view());
}

TEST_F(ImageView, ANewPageSizeRefitsTheView) {
  show_page(900, 700);
  resize_window(500, 400);
  SendMessageA(hwnd_, WM_VSCROLL, SB_BOTTOM, 0);
  show_page(600, 450);
  EXPECT_EQ(image_->vscroll_max, 450 - client_rect().bottom);
  EXPECT_EQ(image_->vscroll_pos, image_->vscroll_max);
  EXPECT_EQ(scroll_info(hwnd_, SB_VERT).nMax, 449);
  EXPECT_TRUE(shows_the_view());
}

// An ordinary window opens minimised and the page call restores it; here the
// user restores it while the first page renders.
TEST_F(ImageView, RowsAppearWhileThePageIsStillRendering) {
  announce(300, 200);
  ShowWindow(hwnd_, SW_RESTORE);
  resize_window(500, 400);
  rendered_rows_ = 0;
  EXPECT_TRUE(shows_the_view());

  render_rows(0, 80);
  rendered_rows_ = 80;
  g_display_callbacks.update(&handle_, &device_);
  ASSERT_TRUE(wait_until([&] { return shows_the_view(); })) << shows_the_view();
  EXPECT_EQ(image_->timer_id, 1u);

  render_rows(80, 170);
  rendered_rows_ = 170;
  g_display_callbacks.update(&handle_, &device_);
  ASSERT_TRUE(wait_until([&] { return shows_the_view(); })) << shows_the_view();
  EXPECT_EQ(image_->timer_id, 1u);

  render_rows(170, 200);
  rendered_rows_ = 200;
  page_call();
  EXPECT_EQ(image_->timer_id, 0u);
  EXPECT_TRUE(shows_the_view());
}

// What the slow painting below saw at each repaint: the timer ticks of the
// window so far and the interval that the repaint served.
struct Repaint {
  int32_t ticks;
  int32_t interval;
};

constexpr int32_t REPAINTS_SEEN = 3;
constexpr int32_t SLOW_REPAINT_MS = 30;

// Written on the GUI thread only; read by the test once the count is reached.
int32_t g_ticks_at_last_repaint;
DisplayImage* g_slow_image;
Repaint g_repaints[REPAINTS_SEEN];
std::atomic<int32_t> g_repaint_count;

// Takes SLOW_REPAINT_MS once per repaint, so the measured repaint asks for
// at least SLOW_REPAINT_MS * 10 / 100 + 1 = 4 ticks between repaints.
int WINAPI slow_set_dib_bits(HDC dc, int x, int y, DWORD width, DWORD height, int src_x, int src_y,
                             UINT start_scan, UINT scan_lines, const void* bits,
                             const BITMAPINFO* info, UINT colour_use) {
  const int32_t ticks = counted_timer_ticks();
  if (ticks != g_ticks_at_last_repaint && g_repaint_count < REPAINTS_SEEN) {
    g_ticks_at_last_repaint = ticks;
    g_repaints[g_repaint_count] = {ticks, g_slow_image->update_interval};
    ++g_repaint_count;
    Sleep(SLOW_REPAINT_MS);
  }
  return SetDIBitsToDevice(dc, x, y, width, height, src_x, src_y, start_scan, scan_lines, bits,
                           info, colour_use);
}

TEST_F(ImageView, TheTimerRepaintsEveryIntervalOfTicksAndTheIntervalFollowsTheRepaintsCost) {
  show_page(300, 200);
  resize_window(500, 400);
  // The page's own repaint has set the interval from its cost: one tick on
  // a quiet machine, more on a busy one. The GUI thread is idle here.
  const int32_t first_interval = image_->update_interval;
  g_ticks_at_last_repaint = 0;
  g_slow_image = image_;
  g_repaint_count = 0;
  ASSERT_TRUE(start_counting_timer_ticks(hwnd_));
  ASSERT_TRUE(gui_run([] { image_windows_use_band_sink(slow_set_dib_bits); }));

  g_display_callbacks.update(&handle_, &device_);
  const bool seen = wait_until([] { return g_repaint_count == REPAINTS_SEEN; });
  page_call();
  EXPECT_TRUE(gui_run([] { image_windows_use_band_sink(SetDIBitsToDevice); }));
  stop_counting_timer_ticks();

  ASSERT_TRUE(seen);
  EXPECT_EQ(g_repaints[0].ticks, first_interval);
  EXPECT_EQ(g_repaints[0].interval, first_interval);
  for (int32_t i = 1; i < REPAINTS_SEEN; ++i) {
    EXPECT_GE(g_repaints[i].interval, SLOW_REPAINT_MS * 10 / 100 + 1) << "repaint " << i;
    EXPECT_EQ(g_repaints[i].ticks - g_repaints[i - 1].ticks, g_repaints[i].interval)
        << "repaint " << i;
  }
}

TEST_F(ImageView, TheStoredPlacementIsTheLastNormalRectangleWhateverStateTheWindowEndsIn) {
  const struct {
    const char* name;
    std::vector<int> shows;
  } endings[] = {
      {"minimised", {SW_MINIMIZE}},
      {"maximised", {SW_MAXIMIZE}},
      {"maximised, then restored", {SW_MAXIMIZE, SW_RESTORE}},
  };
  for (const auto& ending : endings) {
    show_page(300, 200);
    place_window(70, 80, 520, 410);
    // The window manager answers each change some time later; the next
    // change waits for that, as a user's would.
    for (int show : ending.shows) {
      ShowWindow(hwnd_, show);
      ASSERT_TRUE(window_settled(hwnd_)) << ending.name;
    }
    ASSERT_TRUE(gui_fence());
    const bool minimised = !ending.shows.empty() && ending.shows.back() == SW_MINIMIZE;
    const bool maximised = !ending.shows.empty() && ending.shows.back() == SW_MAXIMIZE;
    EXPECT_EQ(IsIconic(hwnd_) != 0, minimised) << ending.name;
    EXPECT_EQ(IsZoomed(hwnd_) != 0, maximised) << ending.name;
    close_device();
    EXPECT_EQ(settings_key_text("Image"), "70 80 520 410") << ending.name;
    open_device();
  }
}

TEST_F(ImageView, TheWindowKeepsItsRecordAndItsViewAndAcceptsDroppedFiles) {
  EXPECT_EQ(reinterpret_cast<DisplayImage*>(GetWindowLongPtrA(hwnd_, 0)), image_);
  EXPECT_NE(image_view_of(hwnd_), nullptr);
  EXPECT_NE(GetWindowLongA(hwnd_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
}

TEST_F(ImageView, TimerTicksAreCountedUpToTheInterval) {
  show_page(300, 200);
  image_->update_interval = 3;
  SendMessageA(hwnd_, WM_TIMER, 1, 0);
  EXPECT_EQ(image_->update_count, 1);
  SendMessageA(hwnd_, WM_TIMER, 1, 0);
  EXPECT_EQ(image_->update_count, 2);
  // The third tick repaints, which starts the count again.
  SendMessageA(hwnd_, WM_TIMER, 1, 0);
  EXPECT_EQ(image_->update_count, 0);
}

// The program itself with the stand-in library, run on sample pages; it
// reads commands after them, so it runs until the test ends its input.
class ProgramWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settings_key_plant("Image", REG_SZ, START_PLACEMENT, sizeof START_PLACEMENT));
  }

  void TearDown() override {
    if (gate_) {
      EXPECT_TRUE(release_every_band());
      CloseHandle(gate_);
    }
    if (!started_) return;
    const ProgramRun run = finish_program(&session_, WAIT_LIMIT_MS);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.err, "");
  }

  void start(const char* sample, const std::vector<std::string>& options) {
    ASSERT_TRUE(read_netpbm_page(sample_page_path(sample), &page_));
    std::vector<std::string> arguments = options;
    arguments.push_back("-dStandinCommands");
    arguments.push_back(sample_page_path(sample));
    session_ = start_program("tavrelc.exe", arguments, {log_.environment_entry()});
    started_ = true;
    ASSERT_TRUE(wait_until([&] { return (hwnd_ = program_window()) != nullptr; }));
  }

  // Starts the program with the stand-in rendering a band of `band_height`
  // rows only when the test sets the gate, once for each band.
  void start_gated(const char* sample, int32_t band_height) {
    const std::string name = "tavrel band gate " + std::to_string(GetCurrentProcessId());
    gate_ = CreateEventA(nullptr, FALSE, FALSE, name.c_str());
    ASSERT_NE(gate_, nullptr);
    start(sample, {"-dStandinBandGate=" + name, "-dStandinBandHeight=" + std::to_string(band_height)});
  }

  bool release_every_band() {
    return wait_until([&] {
      SetEvent(gate_);
      return page_called();
    });
  }

  HWND program_window() const {
    const std::vector<HWND> windows = program_windows(GetProcessId(session_.process));
    return windows.empty() ? nullptr : windows[0];
  }

  bool page_called() const {
    return call_log_count(log_.lines(), "display page") > 0;
  }

  // The page from column hpos and row vpos on, the background beyond it,
  // once the screen has caught up with the program.
  ::testing::AssertionResult shows_page_soon(int32_t hpos, int32_t vpos) const {
    return client_shows_soon(hwnd_, [&](int32_t x, int32_t y) {
      if (hpos + x >= page_.width || vpos + y >= page_.height) return BACKGROUND;
      return page_.rgb(hpos + x, vpos + y);
    });
  }

  // How many rows from the top the window shows as the page has them.
  int32_t rows_shown() const {
    const ClientPixels shot = capture_client(hwnd_);
    int32_t row = 0;
    for (; row < page_.height && row < shot.height; ++row) {
      for (int32_t x = 0; x < page_.width && x < shot.width; ++x) {
        if (shot.at(x, row) != page_.rgb(x, row)) return row;
      }
    }
    return row;
  }

  SettingsKeyGuard settings_;
  ProgramSession session_ = {};
  bool started_ = false;
  CallLogFile log_;
  NetpbmPage page_ = {};
  HWND hwnd_ = nullptr;
  HANDLE gate_ = nullptr;
};

TEST_F(ProgramWindow, ALargePageScrollsByTheNavigationKeys) {
  start("large_page.ppm", {});
  ASSERT_TRUE(wait_until([&] { return !IsIconic(hwnd_) && client_is_visible(hwnd_); }));
  ASSERT_TRUE(window_settled(hwnd_));
  RECT client = {};
  GetClientRect(hwnd_, &client);
  const int32_t width = client.right;
  const int32_t height = client.bottom;
  ASSERT_LT(width, page_.width);
  ASSERT_LT(height, page_.height);
  ASSERT_TRUE(shows_page_soon(0, 0));

  const int32_t bottom = page_.height - height;
  const struct {
    WPARAM key;
    const char* name;
    int32_t hpos, vpos;
  } presses[] = {
      {VK_NEXT, "Page Down", 0, height},
      {VK_DOWN, "Down", 0, height + height / 16},
      {VK_RIGHT, "Right", width, height + height / 16},
      {VK_END, "End", width, bottom},
      {VK_NEXT, "Page Down at the bottom", width, bottom},
      {VK_UP, "Up", width, bottom - height / 16},
      {VK_LEFT, "Left", 0, bottom - height / 16},
      {VK_PRIOR, "Page Up", 0, bottom - height / 16 - height},
      {VK_HOME, "Home", 0, 0},
  };
  // Each press starts from the view the one before it left.
  for (const auto& press : presses) {
    SendMessageA(hwnd_, WM_KEYDOWN, press.key, 1);
    ASSERT_TRUE(shows_page_soon(press.hpos, press.vpos)) << press.name;
  }
}

// The window opens minimised while the page renders; the user restores it
// and watches the rows come in before the page is complete. The stand-in
// renders each band only when the test lets it, so every band's rows must
// show while the next band and the page call still wait.
TEST_F(ProgramWindow, ASlowPageShowsItsRowsBeforeThePageCall) {
  const int32_t band_height = 80;
  start_gated("test_card.ppm", band_height);
  ShowWindow(hwnd_, SW_RESTORE);
  ASSERT_TRUE(wait_until([&] { return client_is_visible(hwnd_); }));
  RECT client = {};
  GetClientRect(hwnd_, &client);
  ASSERT_GT(client.bottom, 2 * band_height);

  for (int32_t bands = 1; bands <= 2; ++bands) {
    SetEvent(gate_);
    int32_t shown = 0;
    ASSERT_TRUE(wait_until([&] { return (shown = rows_shown()) >= bands * band_height; }))
        << shown << " rows shown after " << bands << " bands";
    EXPECT_EQ(shown, bands * band_height);
    EXPECT_FALSE(page_called()) << bands << " bands";
  }

  ASSERT_TRUE(release_every_band());
  EXPECT_TRUE(shows_page_soon(0, 0));
}

}  // namespace

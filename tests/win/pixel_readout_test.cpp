// The pixel readout as the user meets it: the tooltip beside the cursor with
// the page pixel under it at every zoom, hidden over the background and when
// the cursor leaves, the menu item's check mark, and the switch remembered
// for the next run (for the next window it is tested with the other options
// in view_options_test.cpp).
#include "gui/view/pixel_readout_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "gui/view/view_menu.h"
#include "gui/window/image_wndproc.h"
#include "image/display_image.h"
#include "image/format_word.h"
#include "image/ink.h"
#include "interp/display_callbacks.h"
#include "interp/image_registry.h"
#include "support/sized_record.h"
#include "support/win/gui_harness.h"
#include "support/win/netpbm_page.h"
#include "support/win/process.h"
#include "support/win/program_windows.h"
#include "support/win/settings_key.h"
#include "support/win/system_menu.h"
#include "support/win/tooltips.h"

namespace {

constexpr uint32_t SEPARATIONS = FMT_SEPARATION | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t RGB_CONVERTED = FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr char PLACEMENT[] = "40 40 520 420";
constexpr char SWITCH_VALUE[] = "PixelValues";
constexpr int32_t PAGE_WIDTH = 120;
constexpr int32_t PAGE_HEIGHT = 150;
const char* const SPOT_NAMES[] = {"Orange", "Green"};
constexpr int32_t HIDDEN_SPOT = 5;  // Green

// The test plays the interpreter: a separation page of random tints with
// the process inks and two spot inks, the second hidden from view, or an RGB
// page.
class Readout : public CallbackDeviceTest {
 protected:
  void show_page(uint32_t format) {
    FormatInfo info = {};
    ASSERT_EQ(format_describe(format, &info), 0);
    pixel_bytes_ = info.source_bits / 8;
    raster_ = word_aligned_raster(format, PAGE_WIDTH);
    bitmap_.resize(static_cast<size_t>(raster_) * PAGE_HEIGHT);
    std::mt19937 random(format);
    for (uint8_t& byte : bitmap_) byte = static_cast<uint8_t>(random());
    size_call(PAGE_WIDTH, PAGE_HEIGHT, raster_, format, bitmap_.data());
    if (format == SEPARATIONS) announce_inks();
    page_call();
    ASSERT_TRUE(::place_window(hwnd_, 40, 40, 520, 420));
    ASSERT_TRUE(gui_fence());
    if (format == SEPARATIONS) command(MENU_SEPARATION_FIRST + HIDDEN_SPOT);
  }

  void announce_inks() {
    const char* process[] = {"Cyan", "Magenta", "Yellow", "Black"};
    for (int plane = 0; plane < 4; ++plane) {
      g_display_callbacks.separation(&handle_, &device_, plane, process[plane], 0, 0, 0, 0);
    }
    for (int spot = 0; spot < 2; ++spot) {
      g_display_callbacks.separation(&handle_, &device_, 4 + spot, SPOT_NAMES[spot], 0, 40000,
                                     60000, 0);
    }
  }

  const uint8_t* page_pixel(int32_t x, int32_t y) const {
    return &bitmap_[static_cast<size_t>(PAGE_HEIGHT - 1 - y) * raster_ +
                    static_cast<size_t>(x) * pixel_bytes_];
  }

  // What the tip must say of page pixel (x, y), from the test's own page.
  std::string expected_inks(int32_t x, int32_t y) const {
    const char* initials[] = {"C", "M", "Y", "K"};
    const uint8_t* tints = page_pixel(x, y);
    std::string text = "x " + std::to_string(x) + ", y " + std::to_string(y) + "\n";
    uint32_t total = 0;
    for (int32_t plane = 0; plane < 6; ++plane) {
      text += plane < 4 ? initials[plane] : SPOT_NAMES[plane - 4];
      text += " " + std::to_string(ink_percent(tints[plane])) + "%";
      if (plane == HIDDEN_SPOT) text += " (hidden)";
      text += " ";
      total += tints[plane];
    }
    return text + "= " + std::to_string(ink_percent(total)) + "%";
  }

  std::string expected_rgb(int32_t x, int32_t y) const {
    const uint8_t* rgb = page_pixel(x, y);
    return "x " + std::to_string(x) + ", y " + std::to_string(y) + "\nR " +
           std::to_string(rgb[0]) + " G " + std::to_string(rgb[1]) + " B " + std::to_string(rgb[2]);
  }

  void command(WPARAM command) { SendMessageA(hwnd_, WM_SYSCOMMAND, command, 0); }

  const ImageView* view() const { return image_view_of(hwnd_); }

  void turn_on() {
    if (!view()->show_pixel_values) command(MENU_SHOW_PIXEL_VALUES);
    ASSERT_TRUE(view()->show_pixel_values);
  }

  int32_t pixel_bytes_ = 0;
  int32_t raster_ = 0;
  std::vector<uint8_t> bitmap_;
};

struct ZoomCase {
  const char* what;
  std::vector<WPARAM> commands;
  int32_t client_x, client_y;
  int32_t page_x, page_y;
};

// At actual size, below 1:1 and above it, with the view at the page's
// top-left corner: the page pixel whose area holds the cursor's screen pixel.
const ZoomCase ZOOM_CASES[] = {
    {"actual size", {MENU_ACTUAL_SIZE}, 10, 20, 10, 20},
    {"actual size, last pixel", {MENU_ACTUAL_SIZE}, 119, 149, 119, 149},
    {"1/2", {MENU_ACTUAL_SIZE, MENU_ZOOM_OUT, MENU_ZOOM_OUT}, 30, 41, 60, 82},
    {"2/3", {MENU_ACTUAL_SIZE, MENU_ZOOM_OUT}, 79, 99, 118, 148},
    {"3/2", {MENU_ACTUAL_SIZE, MENU_ZOOM_IN}, 100, 101, 66, 67},
    {"2", {MENU_ACTUAL_SIZE, MENU_ZOOM_IN, MENU_ZOOM_IN}, 101, 51, 50, 25},
    {"4", {MENU_ACTUAL_SIZE, MENU_ZOOM_IN, MENU_ZOOM_IN, MENU_ZOOM_IN, MENU_ZOOM_IN}, 7, 301, 1, 75},
};

TEST_F(Readout, TheTipBesideTheCursorShowsThePagePixelUnderItAtEveryZoom) {
  for (uint32_t format : {SEPARATIONS, RGB_CONVERTED}) {
    show_page(format);
    turn_on();
    for (const ZoomCase& c : ZOOM_CASES) {
      for (WPARAM step : c.commands) command(step);
      SendMessageA(hwnd_, WM_HSCROLL, SB_LEFT, 0);
      SendMessageA(hwnd_, WM_VSCROLL, SB_TOP, 0);
      ASSERT_EQ(image_->hscroll_pos, 0) << c.what;
      ASSERT_EQ(image_->vscroll_pos, 0) << c.what;
      move_cursor(hwnd_, c.client_x, c.client_y);
      const std::string expected = format == SEPARATIONS ? expected_inks(c.page_x, c.page_y)
                                                         : expected_rgb(c.page_x, c.page_y);
      EXPECT_EQ(shown_tip(hwnd_), expected) << c.what;
      RECT tip = {};
      GetWindowRect(view()->readout_tip, &tip);
      POINT cursor = {c.client_x, c.client_y};
      ClientToScreen(hwnd_, &cursor);
      EXPECT_GT(tip.left, cursor.x) << c.what << ": right of the cursor";
      EXPECT_LT(tip.left, cursor.x + 40) << c.what;
      EXPECT_GT(tip.top, cursor.y) << c.what << ": below the cursor";
      EXPECT_LT(tip.top, cursor.y + 40) << c.what;
    }
  }
}

// A cursor that stays where it is reads the page pixel that the view brings
// under it: after a scroll, a zoom and a repaint of what the interpreter
// drew.
TEST_F(Readout, TheTipFollowsThePageAsItMovesUnderAStillCursor) {
  show_page(SEPARATIONS);
  for (WPARAM step : ZOOM_CASES[6].commands) command(step);  // 4:1, taller than the window
  SendMessageA(hwnd_, WM_VSCROLL, SB_TOP, 0);
  turn_on();
  move_cursor(hwnd_, 7, 101);
  EXPECT_EQ(shown_tip(hwnd_), expected_inks(1, 25));
  SendMessageA(hwnd_, WM_VSCROLL, SB_PAGEDOWN, 0);
  ASSERT_GT(image_->vscroll_pos, 0);
  EXPECT_EQ(shown_tip(hwnd_), expected_inks(1, (image_->vscroll_pos + 101) / 4)) << "scrolled";
  command(MENU_ZOOM_OUT);
  const int32_t x = (image_->hscroll_pos + 7) / 3;
  const int32_t y = (image_->vscroll_pos + 101) / 3;
  EXPECT_EQ(shown_tip(hwnd_), expected_inks(x, y)) << "zoomed out to 3:1";
  uint8_t* cyan = &bitmap_[static_cast<size_t>(PAGE_HEIGHT - 1 - y) * raster_ + x * pixel_bytes_];
  *cyan = static_cast<uint8_t>(*cyan ^ 0x80);
  g_display_callbacks.sync(&handle_, &device_);
  ASSERT_TRUE(gui_fence());
  EXPECT_EQ(shown_tip(hwnd_), expected_inks(x, y)) << "the page drawn anew";
}

// One tooltip follows the cursor; over the background beyond the page and
// once the cursor has left the window it hides.
TEST_F(Readout, TheTipHidesOverTheBackgroundAndWhenTheCursorLeaves) {
  show_page(SEPARATIONS);
  command(MENU_ACTUAL_SIZE);
  turn_on();
  move_cursor(hwnd_, 5, 6);
  EXPECT_EQ(shown_tip(hwnd_), expected_inks(5, 6));
  const HWND tip = view()->readout_tip;
  move_cursor(hwnd_, 300, 50);
  EXPECT_EQ(shown_tip(hwnd_), "(hidden)") << "beyond the page's right edge";
  move_cursor(hwnd_, 50, 200);
  EXPECT_EQ(shown_tip(hwnd_), "(hidden)") << "below the page";
  move_cursor(hwnd_, 7, 8);
  EXPECT_EQ(shown_tip(hwnd_), expected_inks(7, 8));
  EXPECT_EQ(view()->readout_tip, tip) << "the same tooltip, not a new one";
  EXPECT_EQ(tooltips_of_thread(hwnd_).size(), 1u);

  RECT outer = {};
  GetWindowRect(hwnd_, &outer);
  ASSERT_TRUE(SetCursorPos(outer.right + 100, outer.bottom + 100));
  EXPECT_TRUE(wait_until([&] { return shown_tip(hwnd_) == "(hidden)"; })) << shown_tip(hwnd_);
  // Back in, the leave is tracked again.
  move_cursor(hwnd_, 9, 10);
  EXPECT_EQ(shown_tip(hwnd_), expected_inks(9, 10));
  ASSERT_TRUE(SetCursorPos(outer.right + 100, outer.bottom + 100));
  EXPECT_TRUE(wait_until([&] { return shown_tip(hwnd_) == "(hidden)"; })) << shown_tip(hwnd_);
}

// Off by default: no tooltip is made and the item has no check mark; on,
// it is checked; off again, the tooltip is gone.
TEST_F(Readout, TheItemIsOffUntilChosenAndTurnsTheTipOnAndOff) {
  show_page(SEPARATIONS);
  command(MENU_ACTUAL_SIZE);
  const MenuItem item = system_menu_item(hwnd_, MENU_SHOW_PIXEL_VALUES);
  EXPECT_EQ(item.text, "Show Pixel Values");
  EXPECT_FALSE(item.checked);
  EXPECT_FALSE(item.grayed);
  move_cursor(hwnd_, 5, 6);
  EXPECT_TRUE(tooltips_of_thread(hwnd_).empty());

  command(MENU_SHOW_PIXEL_VALUES | 7);  // Windows' low four bits are not ours
  EXPECT_TRUE(system_menu_item(hwnd_, MENU_SHOW_PIXEL_VALUES).checked);
  move_cursor(hwnd_, 5, 6);
  EXPECT_EQ(shown_tip(hwnd_), expected_inks(5, 6));

  command(MENU_SHOW_PIXEL_VALUES);
  EXPECT_FALSE(system_menu_item(hwnd_, MENU_SHOW_PIXEL_VALUES).checked);
  EXPECT_TRUE(tooltips_of_thread(hwnd_).empty());
  move_cursor(hwnd_, 7, 8);
  EXPECT_TRUE(tooltips_of_thread(hwnd_).empty());
}

// Every page format has the item, enabled.
TEST_F(Readout, TheItemIsEnabledForEveryFormat) {
  for (uint32_t format : {SEPARATIONS, RGB_CONVERTED, FMT_GRAY | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST}) {
    show_page(format);
    EXPECT_FALSE(system_menu_item(hwnd_, MENU_SHOW_PIXEL_VALUES).grayed) << std::hex << format;
    EXPECT_EQ(system_menu_item(hwnd_, MENU_SHOW_PIXEL_VALUES).command, MENU_SHOW_PIXEL_VALUES);
  }
}

// The program itself, run twice: the first run turns the readout on, and
// the second shows the tip at once and is closed with it off.
class ReadoutRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settings_key_plant("Image", REG_SZ, PLACEMENT, sizeof PLACEMENT));
    settings_key_remove_value(SWITCH_VALUE);
  }

  HWND start_run() {
    session_ = start_program("tavrelc.exe", {"-dStandinCommands", sample_page_path("spot_page.pam")});
    const DWORD process_id = GetProcessId(session_.process);
    HWND hwnd = nullptr;
    const auto restored = [&] {
      const std::vector<HWND> windows = program_windows(process_id);
      hwnd = windows.empty() ? nullptr : windows[0];
      return hwnd && !IsIconic(hwnd) && IsWindowVisible(hwnd);
    };
    if (!wait_until(restored) || !window_settled(hwnd)) return nullptr;
    return hwnd;
  }

  void end_run() {
    write_input(&session_, "quit\n");
    const ProgramRun run = finish_program(&session_, WAIT_LIMIT_MS);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 0u);
    EXPECT_EQ(run.err, "");
  }

  SettingsKeyGuard settings_;
  ProgramSession session_ = {};
};

TEST_F(ReadoutRuns, TheSwitchIsRememberedForTheNextRun) {
  HWND hwnd = start_run();
  ASSERT_NE(hwnd, nullptr);
  PostMessageA(hwnd, WM_SYSCOMMAND, MENU_SHOW_PIXEL_VALUES, 0);
  end_run();
  EXPECT_EQ(settings_key_text(SWITCH_VALUE), "on");

  hwnd = start_run();
  ASSERT_NE(hwnd, nullptr);
  // Another process's window: the move is posted, the cursor put there too.
  POINT screen = {4, 5};
  ClientToScreen(hwnd, &screen);
  SetCursorPos(screen.x, screen.y);
  PostMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(4, 5));
  EXPECT_TRUE(wait_until([&] { return shown_tip(hwnd).rfind("x 4, y 5\n", 0) == 0; }))
      << shown_tip(hwnd);
  PostMessageA(hwnd, WM_SYSCOMMAND, MENU_SHOW_PIXEL_VALUES, 0);
  end_run();
  EXPECT_EQ(settings_key_text(SWITCH_VALUE), "off");
}

}  // namespace

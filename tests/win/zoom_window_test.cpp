// The view of an image window as the user sees it: the pixels at each zoom in
// a direct, a converted and a separation format, Ctrl + wheel, the menu
// block, drag to pan, the title and the DPI change; and the ink-limit
// highlight at each zoom, its item and its note in the title. The options
// remembered for the next window are tested with the others in
// view_options_test.cpp.
#include "gui/view/view_menu.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "image/display_image.h"
#include "image/format_word.h"
#include "interp/display_callbacks.h"
#include "interp/image_registry.h"
#include "render/convert_row.h"
#include "support/format_colours.h"
#include "support/ink_rule.h"
#include "support/scale_reference.h"
#include "support/sized_record.h"
#include "support/win/gui_harness.h"
#include "support/win/ini_file.h"
#include "support/win/program_windows.h"
#include "support/win/system_menu.h"
#include "support/win/window_pixels.h"

namespace {

constexpr uint32_t BACKGROUND = rgb_pixel(192, 192, 192);
constexpr uint32_t BGR_DIRECT = FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t RGB_CONVERTED = FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t SEPARATIONS = FMT_SEPARATION | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t CMYK = FMT_CMYK | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t WARNING = rgb_pixel(INK_WARNING_RED, INK_WARNING_GREEN, INK_WARNING_BLUE);
constexpr WPARAM ACTUAL = MENU_ACTUAL_SIZE;

// The test plays the interpreter: it renders a page of random pixels in one
// format and hands it to the program through the display callbacks.
class ZoomView : public CallbackDeviceTest {
 protected:
  // A page of random bytes in `format`, with four spot inks for the
  // separation format; the page call restores and paints the window.
  void show_page(uint32_t format, int32_t width, int32_t height) {
    format_ = format;
    width_ = width;
    height_ = height;
    raster_ = word_aligned_raster(format, width);
    bitmap_.resize(static_cast<size_t>(raster_) * height);
    std::mt19937 random(format + static_cast<uint32_t>(width));
    for (uint8_t& byte : bitmap_) byte = static_cast<uint8_t>(random());
    size_call(width, height, raster_, format, bitmap_.data());
    rule_process_inks(inks_);
    if ((format & FMT_COLOR_MASK) == FMT_SEPARATION) {
      const char* names[] = {"Orange", "Green", "Violet", "Gold"};
      for (int component = 0; component < 4; ++component) {
        inks_[component] = {static_cast<uint16_t>(random()), static_cast<uint16_t>(random()),
                            static_cast<uint16_t>(random()), 0};
        g_display_callbacks.separation(&handle_, &device_, component, names[component],
                                       static_cast<uint16_t>(inks_[component].cyan),
                                       static_cast<uint16_t>(inks_[component].magenta),
                                       static_cast<uint16_t>(inks_[component].yellow), 0);
      }
    }
    page_call();
    ASSERT_TRUE(::place_window(hwnd_, 40, 40, 520, 420));
    ASSERT_TRUE(gui_fence());
    remember_page_colours();
  }

  // Each page pixel's colour at actual size, by the format's rule; with a
  // highlight limit, the warning colour where the rule says the pixel is
  // over it.
  void remember_page_colours(int32_t highlight_limit = 0) {
    colours_.assign(static_cast<size_t>(width_) * height_, 0);
    for (int32_t y = 0; y < height_; ++y) {
      const uint8_t* row = &bitmap_[static_cast<size_t>(rule_memory_row(height_, y)) * raster_];
      for (int32_t x = 0; x < width_; ++x) {
        const bool over = highlight_limit > 0 &&
                          rule_over_limit(rule_total_tint(format_, image_->separations, row, x), highlight_limit);
        colours_[static_cast<size_t>(y) * width_ + x] = over ? WARNING : rule_stored_colour(format_, row, x, inks_);
      }
    }
  }

  uint32_t page_colour(int32_t x, int32_t y) const {
    return colours_[static_cast<size_t>(y) * width_ + x];
  }

  void command(WPARAM command) { SendMessageA(hwnd_, WM_SYSCOMMAND, command, 0); }

  // Hides every ink but the first and shows that one as grey: a hidden ink
  // prints nothing, the one left black of its tint. A size call shows every
  // ink again, but the grey view stays.
  void show_first_ink_as_grey() {
    for (int32_t hidden = 1; hidden < 4; ++hidden) {
      command(MENU_SEPARATION_FIRST + hidden);
      inks_[hidden] = {};
    }
    if (!image_->show_as_gray) command(MENU_SHOW_AS_GRAY);
    ASSERT_TRUE(image_->show_as_gray);
    inks_[0] = {0, 0, 0, 65535};
  }

  // What the client area must show at `ratio`: the scaled page from the
  // scroll position on, the background beyond it.
  ::testing::AssertionResult shows_page_at(ScaleRatio ratio) const {
    const int32_t width = static_cast<int32_t>(int64_t{width_} * ratio.num / ratio.den);
    const int32_t height = static_cast<int32_t>(int64_t{height_} * ratio.num / ratio.den);
    const PageColours page = [this](int32_t x, int32_t y) { return page_colour(x, y); };
    return client_shows(hwnd_, [&](int32_t x, int32_t y) {
      const int32_t column = image_->hscroll_pos + x;
      const int32_t row = image_->vscroll_pos + y;
      if (column >= width || row >= height) return BACKGROUND;
      return scaled_reference_pixel(page, width_, height_, ratio, column, row);
    });
  }

  RECT client() const {
    RECT rect = {};
    GetClientRect(hwnd_, &rect);
    return rect;
  }

  // A Ctrl + wheel turn with the cursor at client point (x, y); the wheel's
  // position comes in screen coordinates.
  void ctrl_wheel(int32_t delta, int32_t x, int32_t y) {
    POINT cursor = {x, y};
    ClientToScreen(hwnd_, &cursor);
    SendMessageA(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(delta)),
                 MAKELPARAM(cursor.x, cursor.y));
  }

  int32_t width_ = 0;
  int32_t height_ = 0;
  uint32_t format_ = 0;
  int32_t raster_ = 0;
  std::vector<uint8_t> bitmap_;
  InkAmounts inks_[RULE_SEPARATION_TINTS] = {};
  std::vector<uint32_t> colours_;
};

// Fit Page must show the page at fit_page_ratio, Fit Width at the ratio at
// which the page's width fills the client area beside the vertical bar that
// its height then needs.
TEST_F(ZoomView, EveryZoomShowsTheFilteredPageInADirectAConvertedAndASeparationFormat) {
  struct Case {
    const char* what;
    std::vector<WPARAM> commands;
    ScaleRatio ratio;  // 0 / 0 for a fit mode, worked out from the window
    const char* title;
  };
  const Case cases[] = {
      {"1/4", {ACTUAL, MENU_ZOOM_OUT, MENU_ZOOM_OUT, MENU_ZOOM_OUT, MENU_ZOOM_OUT}, {1, 4}, "Tavrel Image (25%)"},
      {"1/3", {ACTUAL, MENU_ZOOM_OUT, MENU_ZOOM_OUT, MENU_ZOOM_OUT}, {1, 3}, "Tavrel Image (33.3%)"},
      {"2/3", {ACTUAL, MENU_ZOOM_OUT}, {2, 3}, "Tavrel Image (66.7%)"},
      {"2", {ACTUAL, MENU_ZOOM_IN, MENU_ZOOM_IN}, {2, 1}, "Tavrel Image (200%)"},
      // Windows may set the low four bits of a command; they are not ours.
      {"3", {ACTUAL, MENU_ZOOM_IN | 3, MENU_ZOOM_IN | 15, MENU_ZOOM_IN}, {3, 1}, "Tavrel Image (300%)"},
      {"Fit Page", {MENU_FIT_PAGE}, {0, 0}, "Tavrel Image (Fit Page)"},
      {"Fit Width", {MENU_FIT_WIDTH}, {0, 0}, "Tavrel Image (Fit Width)"},
  };
  for (uint32_t format : {BGR_DIRECT, RGB_CONVERTED, SEPARATIONS}) {
    show_page(format, 120, 150);
    for (const Case& c : cases) {
      for (WPARAM step : c.commands) command(step);
      ScaleRatio ratio = c.ratio;
      if (c.commands[0] == MENU_FIT_PAGE) {
        ratio = fit_page_ratio(client().right, client().bottom, width_, height_);
      }
      if (c.commands[0] == MENU_FIT_WIDTH) {
        EXPECT_TRUE(GetWindowLongPtrA(hwnd_, GWL_STYLE) & WS_VSCROLL) << c.what;
        ratio = {client().right, width_};
      }
      EXPECT_TRUE(shows_page_at(ratio)) << c.what << " format " << std::hex << format;
      EXPECT_EQ(window_title(hwnd_), c.title);
    }
    command(ACTUAL);
    EXPECT_TRUE(shows_page_at({1, 1})) << "actual size, format " << std::hex << format;
    EXPECT_EQ(window_title(hwnd_), "Tavrel Image");
  }
}

// The grey view and the separation toggles apply at every zoom.
TEST_F(ZoomView, SeparationTogglesAndTheGreyViewShowAtAZoom) {
  show_page(SEPARATIONS, 120, 150);
  command(ACTUAL);
  command(MENU_ZOOM_OUT);
  show_first_ink_as_grey();
  remember_page_colours();
  EXPECT_TRUE(shows_page_at({2, 3}));
}

// The page point under the cursor stays under it as the wheel zooms in and
// out, as far as the scroll range allows; partial turns add up to notches,
// as for scrolling.
TEST_F(ZoomView, CtrlWheelKeepsThePagePointUnderTheCursor) {
  show_page(BGR_DIRECT, 600, 700);
  struct Turn {
    int32_t delta;
    int32_t hpos, vpos;
    ScaleRatio ratio;
    const char* title;
  } turns[] = {
      {120, 50, 40, {3, 2}, "Tavrel Image (150%)"},  // page point (100, 80) stays at (100, 80)
      {60, 50, 40, {3, 2}, "Tavrel Image (150%)"},
      {60, 100, 80, {2, 1}, "Tavrel Image (200%)"},
      {-240, 0, 0, {1, 1}, "Tavrel Image"},
      // The page is narrower than the window now: the view starts at its
      // left edge, and page point (150, 120) is under the cursor.
      {-120, 0, 0, {2, 3}, "Tavrel Image (66.7%)"},
      {240, 125, 100, {3, 2}, "Tavrel Image (150%)"},
  };
  const PageColours page = [this](int32_t x, int32_t y) { return page_colour(x, y); };
  for (const Turn& turn : turns) {
    ctrl_wheel(turn.delta, 100, 80);
    EXPECT_EQ(image_->hscroll_pos, turn.hpos) << turn.title;
    EXPECT_EQ(image_->vscroll_pos, turn.vpos) << turn.title;
    EXPECT_EQ(window_title(hwnd_), turn.title);
    const ClientPixels shot = capture_client(hwnd_);
    ASSERT_GT(shot.width, 100);
    EXPECT_EQ(shot.at(100, 80), scaled_reference_pixel(page, width_, height_, turn.ratio,
                                                       turn.hpos + 100, turn.vpos + 80))
        << turn.title;
  }
}

struct MenuState {
  bool in_grayed, out_grayed, actual_checked, fit_page_checked, fit_width_checked;
};

MenuState menu_state(HWND hwnd) {
  return {system_menu_item(hwnd, MENU_ZOOM_IN).grayed, system_menu_item(hwnd, MENU_ZOOM_OUT).grayed,
          system_menu_item(hwnd, MENU_ACTUAL_SIZE).checked,
          system_menu_item(hwnd, MENU_FIT_PAGE).checked, system_menu_item(hwnd, MENU_FIT_WIDTH).checked};
}

TEST_F(ZoomView, TheZoomBlockStandsBeforeTheFixedItems) {
  show_page(BGR_DIRECT, 120, 150);
  const std::vector<MenuItem> items = system_menu_items(hwnd_);
  const std::vector<std::string> tail = {
      "-", "Zoom In", "Zoom Out", "Actual Size", "Fit Page", "Fit Width", "Show Pixel Values",
      "Highlight Ink Over Limit", "Ink Coverage", "-", "Copy to Clip&board", "Show as Gray", "-"};
  const std::vector<UINT> commands = {0, MENU_ZOOM_IN, MENU_ZOOM_OUT, MENU_ACTUAL_SIZE, MENU_FIT_PAGE,
                                      MENU_FIT_WIDTH, MENU_SHOW_PIXEL_VALUES, MENU_INK_HIGHLIGHT, MENU_INK_COVERAGE, 0,
                                      MENU_COPY_CLIPBOARD, MENU_SHOW_AS_GRAY, 0};
  ASSERT_GT(items.size(), tail.size());
  const size_t first = items.size() - tail.size();
  for (size_t i = 0; i < tail.size(); ++i) {
    const MenuItem& item = items[first + i];
    EXPECT_EQ(item.separator ? "-" : item.text, tail[i]);
    EXPECT_EQ(item.command, commands[i]) << tail[i];
  }
}

TEST_F(ZoomView, CheckMarksFollowTheModeAndTheEndsOfTheRangeAreGreyed) {
  show_page(BGR_DIRECT, 120, 150);
  struct Step {
    WPARAM command;
    int32_t repeat;
    MenuState state;
    const char* title;
  } steps[] = {
      {ACTUAL, 1, {false, false, true, false, false}, "Tavrel Image"},
      {MENU_FIT_PAGE, 1, {false, false, false, true, false}, "Tavrel Image (Fit Page)"},
      {MENU_FIT_WIDTH, 1, {false, false, false, false, true}, "Tavrel Image (Fit Width)"},
      {MENU_ZOOM_IN, 20, {true, false, false, false, false}, "Tavrel Image (1600%)"},
      {MENU_ZOOM_OUT, 1, {false, false, false, false, false}, "Tavrel Image (1200%)"},
      {MENU_ZOOM_OUT, 20, {false, true, false, false, false}, "Tavrel Image (6.3%)"},
      {ACTUAL, 1, {false, false, true, false, false}, "Tavrel Image"},
  };
  for (const Step& step : steps) {
    for (int32_t i = 0; i < step.repeat; ++i) command(step.command);
    const MenuState state = menu_state(hwnd_);
    EXPECT_EQ(state.in_grayed, step.state.in_grayed) << step.title;
    EXPECT_EQ(state.out_grayed, step.state.out_grayed) << step.title;
    EXPECT_EQ(state.actual_checked, step.state.actual_checked) << step.title;
    EXPECT_EQ(state.fit_page_checked, step.state.fit_page_checked) << step.title;
    EXPECT_EQ(state.fit_width_checked, step.state.fit_width_checked) << step.title;
    EXPECT_EQ(window_title(hwnd_), step.title);
  }
}

HWND capture_of(HWND hwnd) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info);
  return info.hwndCapture;
}

void send_mouse(HWND hwnd, UINT message, int32_t x, int32_t y) {
  SendMessageA(hwnd, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
}

// The page follows the cursor while the button is down, within the scroll
// range; the drag ends with the button or with the lost capture.
TEST_F(ZoomView, DraggingALargePageMovesTheViewUntilTheButtonOrTheCaptureGoes) {
  show_page(BGR_DIRECT, 600, 700);
  send_mouse(hwnd_, WM_LBUTTONDOWN, 200, 150);
  EXPECT_EQ(capture_of(hwnd_), hwnd_);
  send_mouse(hwnd_, WM_MOUSEMOVE, 150, 120);
  EXPECT_EQ(image_->hscroll_pos, 50);
  EXPECT_EQ(image_->vscroll_pos, 30);
  EXPECT_TRUE(shows_page_at({1, 1}));
  send_mouse(hwnd_, WM_MOUSEMOVE, 400, 400);
  EXPECT_EQ(image_->hscroll_pos, 0);
  EXPECT_EQ(image_->vscroll_pos, 0);
  send_mouse(hwnd_, WM_MOUSEMOVE, -2000, -2000);
  EXPECT_EQ(image_->hscroll_pos, image_->hscroll_max);
  EXPECT_EQ(image_->vscroll_pos, image_->vscroll_max);
  send_mouse(hwnd_, WM_LBUTTONUP, -2000, -2000);
  EXPECT_EQ(capture_of(hwnd_), nullptr);
  send_mouse(hwnd_, WM_MOUSEMOVE, 300, 300);
  EXPECT_EQ(image_->hscroll_pos, image_->hscroll_max);

  send_mouse(hwnd_, WM_LBUTTONDOWN, 200, 150);
  SendMessageA(hwnd_, WM_CAPTURECHANGED, 0, 0);
  send_mouse(hwnd_, WM_MOUSEMOVE, 300, 300);
  EXPECT_EQ(image_->hscroll_pos, image_->hscroll_max);
  send_mouse(hwnd_, WM_LBUTTONUP, 300, 300);
  EXPECT_EQ(capture_of(hwnd_), nullptr);

  // A page that fits the window has nothing to drag.
  command(MENU_FIT_PAGE);
  send_mouse(hwnd_, WM_LBUTTONDOWN, 100, 100);
  EXPECT_EQ(capture_of(hwnd_), nullptr);
}

// The hand shows over a page that can be dragged, the class's arrow
// elsewhere.
TEST_F(ZoomView, TheCursorIsAHandOverAPageLargerThanTheWindow) {
  show_page(BGR_DIRECT, 600, 400);
  POINT inside = {100, 100};
  ClientToScreen(hwnd_, &inside);
  ASSERT_TRUE(SetCursorPos(inside.x, inside.y));
  EXPECT_EQ(SendMessageA(hwnd_, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            TRUE);
  command(MENU_FIT_PAGE);
  EXPECT_NE(SendMessageA(hwnd_, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            TRUE);
}

// Windows suggests the rectangle for the new monitor's scale; the window
// takes it.
TEST_F(ZoomView, ADpiChangeTakesTheSuggestedRectangle) {
  show_page(BGR_DIRECT, 120, 150);
  const RECT suggested = {60, 50, 60 + 610, 50 + 470};
  SendMessageA(hwnd_, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  ASSERT_TRUE(window_settled(hwnd_));
  RECT outer = {};
  GetWindowRect(hwnd_, &outer);
  EXPECT_EQ(outer.left, suggested.left);
  EXPECT_EQ(outer.top, suggested.top);
  EXPECT_EQ(outer.right, suggested.right);
  EXPECT_EQ(outer.bottom, suggested.bottom);
}

// A fitted view follows the window's size and a page whose size changes.
TEST_F(ZoomView, AFittedViewFollowsTheWindowAndThePage) {
  show_page(BGR_DIRECT, 120, 150);
  command(MENU_FIT_PAGE);
  EXPECT_TRUE(shows_page_at(fit_page_ratio(client().right, client().bottom, width_, height_)));
  ASSERT_TRUE(::place_window(hwnd_, 40, 40, 300, 500));
  ASSERT_TRUE(gui_fence());
  EXPECT_TRUE(shows_page_at(fit_page_ratio(client().right, client().bottom, width_, height_)));
  show_page(RGB_CONVERTED, 200, 90);
  EXPECT_TRUE(shows_page_at(fit_page_ratio(client().right, client().bottom, width_, height_)));
}

// Every page pixel whose inks go over the ini file's limit shows the warning
// colour before the page is scaled, in the grey view and with separations
// hidden too: the total counts every ink.
TEST_F(ZoomView, TheHighlightMarksThePixelsOverTheLimitAtEveryZoom) {
  IniFileGuard ini;
  ASSERT_TRUE(ini.write("[View]\r\nInkLimit=250\r\n"));
  const struct {
    std::vector<WPARAM> commands;
    ScaleRatio ratio;
  } zooms[] = {{{ACTUAL}, {1, 1}}, {{ACTUAL, MENU_ZOOM_OUT}, {2, 3}}, {{ACTUAL, MENU_ZOOM_IN, MENU_ZOOM_IN}, {2, 1}}};
  for (uint32_t format : {CMYK, SEPARATIONS}) {
    show_page(format, 120, 150);
    command(ACTUAL);
    command(MENU_INK_HIGHLIGHT);
    remember_page_colours(250);
    for (const auto& zoom : zooms) {
      for (WPARAM step : zoom.commands) command(step);
      EXPECT_TRUE(shows_page_at(zoom.ratio)) << std::hex << format << std::dec << " at "
                                             << zoom.ratio.num << "/" << zoom.ratio.den;
    }
    show_first_ink_as_grey();
    remember_page_colours(250);
    EXPECT_TRUE(shows_page_at({2, 1})) << "grey view, format " << std::hex << format;
    command(MENU_INK_HIGHLIGHT);
    remember_page_colours();
    EXPECT_TRUE(shows_page_at({2, 1})) << "highlight off, format " << std::hex << format;
  }
}

// The item is checked while the highlight is on and greyed for a page
// without inks, which it leaves alone; the title names the limit while the
// page is painted with it.
TEST_F(ZoomView, TheHighlightItemFollowsTheStateAndThePageAndTheTitleNamesTheLimit) {
  struct Step {
    uint32_t format;  // 0: the page as it is
    WPARAM command;   // 0: none
    bool checked, grayed;
    const char* title;
  } steps[] = {
      {CMYK, 0, false, false, "Tavrel Image"},
      {0, MENU_INK_HIGHLIGHT, true, false, "Tavrel Image (ink over 300%)"},
      {0, MENU_ZOOM_OUT, true, false, "Tavrel Image (66.7%, ink over 300%)"},
      {RGB_CONVERTED, 0, true, true, "Tavrel Image (66.7%)"},
      {0, MENU_INK_HIGHLIGHT | 5, true, true, "Tavrel Image (66.7%)"},
      {SEPARATIONS, 0, true, false, "Tavrel Image (66.7%, ink over 300%)"},
      {0, MENU_INK_HIGHLIGHT | 5, false, false, "Tavrel Image (66.7%)"},
      {0, ACTUAL, false, false, "Tavrel Image"},
  };
  for (const Step& step : steps) {
    if (step.format) show_page(step.format, 120, 150);
    if (step.command) command(step.command);
    const MenuItem item = system_menu_item(hwnd_, MENU_INK_HIGHLIGHT);
    EXPECT_EQ(item.checked, step.checked) << step.title;
    EXPECT_EQ(item.grayed, step.grayed) << step.title;
    EXPECT_EQ(window_title(hwnd_), step.title);
  }
}

}  // namespace

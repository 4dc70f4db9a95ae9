// The view options as the user meets them from one window to the next: each
// option is read when a window is created and stored when it is destroyed,
// and the trace window has none of them.
#include "gui/view/view_options_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "gui/view/view_menu.h"
#include "gui/window/image_wndproc.h"
#include "image/display_image.h"
#include "image/format_word.h"
#include "support/sized_record.h"
#include "support/win/gui_harness.h"
#include "support/win/program_windows.h"
#include "support/win/settings_key.h"
#include "support/win/system_menu.h"
#include "support/win/tooltips.h"

namespace {

constexpr uint32_t BGR_DIRECT = FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t RGB_CONVERTED = FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t CMYK = FMT_CMYK | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr int32_t PAGE_WIDTH = 120;
constexpr int32_t PAGE_HEIGHT = 150;
constexpr char ZOOM[] = "ImageZoom";
constexpr char READOUT[] = "PixelValues";
constexpr char HIGHLIGHT[] = "InkHighlight";
const char* const OPTION_VALUES[] = {ZOOM, READOUT, HIGHLIGHT};
// The point the readout's cases put the cursor on, at actual size.
constexpr int32_t TIP_X = 3;
constexpr int32_t TIP_Y = 4;

// The test plays the interpreter: a page of random bytes in one format.
class ViewOptions : public CallbackDeviceTest {
 protected:
  void show_page(uint32_t format) {
    raster_ = word_aligned_raster(format, PAGE_WIDTH);
    bitmap_.resize(static_cast<size_t>(raster_) * PAGE_HEIGHT);
    std::mt19937 random(format);
    for (uint8_t& byte : bitmap_) byte = static_cast<uint8_t>(random());
    size_call(PAGE_WIDTH, PAGE_HEIGHT, raster_, format, bitmap_.data());
    page_call();
    ASSERT_TRUE(::place_window(hwnd_, 40, 40, 520, 420));
    ASSERT_TRUE(gui_fence());
  }

  // What the readout's tip says of page pixel (x, y) of an RGB page.
  std::string expected_rgb(int32_t x, int32_t y) const {
    const uint8_t* rgb = &bitmap_[static_cast<size_t>(PAGE_HEIGHT - 1 - y) * raster_ +
                                  static_cast<size_t>(x) * 3];
    return "x " + std::to_string(x) + ", y " + std::to_string(y) + "\nR " +
           std::to_string(rgb[0]) + " G " + std::to_string(rgb[1]) + " B " + std::to_string(rgb[2]);
  }

  int32_t raster_ = 0;
  std::vector<uint8_t> bitmap_;
};

// One option's stored value, what the next window shows of it (its title,
// the check mark of one of its items, the readout's tip at once), a command
// chosen in that window, and what the window stores as it is destroyed.
struct NextWindowCase {
  const char* value;
  const char* stored;  // null: no value
  DWORD type;
  uint32_t format;
  const char* title;
  UINT item;
  bool checked;
  bool tip;
  WPARAM command;  // 0: none
  const char* stored_after;
};

const std::string TOO_LONG(300, '1');

// Anything but a zoom's own text is actual size; a switch is on only for
// "on", whatever the value's type.
const NextWindowCase NEXT_WINDOW_CASES[] = {
    {ZOOM, nullptr, REG_SZ, BGR_DIRECT, "Tavrel Image", MENU_ACTUAL_SIZE, true, false, MENU_FIT_PAGE, "fit-page"},
    {ZOOM, "fit-page", REG_SZ, BGR_DIRECT, "Tavrel Image (Fit Page)", MENU_FIT_PAGE, true, false, 0, "fit-page"},
    {ZOOM, "fit-width", REG_SZ, BGR_DIRECT, "Tavrel Image (Fit Width)", MENU_FIT_WIDTH, true, false, 0, "fit-width"},
    {ZOOM, "1/4", REG_SZ, BGR_DIRECT, "Tavrel Image (25%)", MENU_ACTUAL_SIZE, false, false, MENU_ZOOM_IN, "1/3"},
    {ZOOM, "3/2", REG_SZ, BGR_DIRECT, "Tavrel Image (150%)", MENU_ACTUAL_SIZE, false, false, MENU_ZOOM_IN, "2"},
    {ZOOM, "actual", REG_SZ, BGR_DIRECT, "Tavrel Image", MENU_ACTUAL_SIZE, true, false, MENU_ZOOM_OUT, "2/3"},
    {ZOOM, "2/4", REG_SZ, BGR_DIRECT, "Tavrel Image", MENU_ACTUAL_SIZE, true, false, 0, "actual"},
    {ZOOM, "fit page", REG_SZ, BGR_DIRECT, "Tavrel Image", MENU_ACTUAL_SIZE, true, false, 0, "actual"},
    {ZOOM, "", REG_SZ, BGR_DIRECT, "Tavrel Image", MENU_ACTUAL_SIZE, true, false, 0, "actual"},
    {ZOOM, TOO_LONG.c_str(), REG_SZ, BGR_DIRECT, "Tavrel Image", MENU_ACTUAL_SIZE, true, false, 0, "actual"},
    {ZOOM, "\x01\x02\x03", REG_BINARY, BGR_DIRECT, "Tavrel Image", MENU_ACTUAL_SIZE, true, false, 0, "actual"},
    {READOUT, nullptr, REG_SZ, RGB_CONVERTED, "Tavrel Image", MENU_SHOW_PIXEL_VALUES, false, false, MENU_SHOW_PIXEL_VALUES, "on"},
    {READOUT, "on", REG_SZ, RGB_CONVERTED, "Tavrel Image", MENU_SHOW_PIXEL_VALUES, true, true, 0, "on"},
    {READOUT, "on", REG_SZ, RGB_CONVERTED, "Tavrel Image", MENU_SHOW_PIXEL_VALUES, true, true, MENU_SHOW_PIXEL_VALUES, "off"},
    {READOUT, "off", REG_SZ, RGB_CONVERTED, "Tavrel Image", MENU_SHOW_PIXEL_VALUES, false, false, 0, "off"},
    {READOUT, "On", REG_SZ, RGB_CONVERTED, "Tavrel Image", MENU_SHOW_PIXEL_VALUES, false, false, 0, "off"},
    {READOUT, "yes", REG_SZ, RGB_CONVERTED, "Tavrel Image", MENU_SHOW_PIXEL_VALUES, false, false, 0, "off"},
    {READOUT, "", REG_SZ, RGB_CONVERTED, "Tavrel Image", MENU_SHOW_PIXEL_VALUES, false, false, 0, "off"},
    {READOUT, "on ", REG_SZ, RGB_CONVERTED, "Tavrel Image", MENU_SHOW_PIXEL_VALUES, false, false, 0, "off"},
    {HIGHLIGHT, nullptr, REG_SZ, CMYK, "Tavrel Image", MENU_INK_HIGHLIGHT, false, false, 0, "off"},
    {HIGHLIGHT, nullptr, REG_SZ, CMYK, "Tavrel Image", MENU_INK_HIGHLIGHT, false, false, MENU_INK_HIGHLIGHT, "on"},
    {HIGHLIGHT, "on", REG_SZ, CMYK, "Tavrel Image (ink over 300%)", MENU_INK_HIGHLIGHT, true, false, 0, "on"},
    {HIGHLIGHT, "on", REG_SZ, CMYK, "Tavrel Image (ink over 300%)", MENU_INK_HIGHLIGHT, true, false, MENU_INK_HIGHLIGHT, "off"},
    {HIGHLIGHT, "off", REG_SZ, CMYK, "Tavrel Image", MENU_INK_HIGHLIGHT, false, false, MENU_INK_HIGHLIGHT, "on"},
    {HIGHLIGHT, "On", REG_SZ, CMYK, "Tavrel Image", MENU_INK_HIGHLIGHT, false, false, 0, "off"},
    {HIGHLIGHT, "on ", REG_SZ, CMYK, "Tavrel Image", MENU_INK_HIGHLIGHT, false, false, 0, "off"},
    {HIGHLIGHT, "1", REG_SZ, CMYK, "Tavrel Image", MENU_INK_HIGHLIGHT, false, false, 0, "off"},
    {HIGHLIGHT, "", REG_SZ, CMYK, "Tavrel Image", MENU_INK_HIGHLIGHT, false, false, 0, "off"},
    {HIGHLIGHT, "on", REG_BINARY, CMYK, "Tavrel Image (ink over 300%)", MENU_INK_HIGHLIGHT, true, false, 0, "on"},
    {HIGHLIGHT, "\x01\x02\x03", REG_BINARY, CMYK, "Tavrel Image", MENU_INK_HIGHLIGHT, false, false, 0, "off"},
};

// Each case starts with no other option stored, so that it sees its own
// option alone.
TEST_F(ViewOptions, TheNextWindowStartsWithEachOptionAsTheLastOneWasClosedWithIt) {
  close_device();
  for (const NextWindowCase& c : NEXT_WINDOW_CASES) {
    const std::string what = std::string(c.value) + " " + (c.stored ? c.stored : "(none)");
    for (const char* value : OPTION_VALUES) {
      ASSERT_TRUE(settings_key_plant_text(value, REG_SZ, nullptr)) << value;
    }
    ASSERT_TRUE(settings_key_plant_text(c.value, c.type, c.stored)) << what;
    open_device();
    show_page(c.format);
    EXPECT_EQ(window_title(hwnd_), c.title) << what;
    EXPECT_EQ(system_menu_item(hwnd_, c.item).checked, c.checked) << what;
    move_cursor(hwnd_, TIP_X, TIP_Y);
    EXPECT_EQ(shown_tip(hwnd_), c.tip ? expected_rgb(TIP_X, TIP_Y) : "(hidden)") << what;
    if (c.command) SendMessageA(hwnd_, WM_SYSCOMMAND, c.command, 0);
    close_device();
    EXPECT_TRUE(gui_image_windows().empty()) << what;
    EXPECT_EQ(settings_key_text(c.value), c.stored_after) << what;
  }
  open_device();
}

class TraceWindow : public GuiRecordTest {};

// No view item, and no view command or Ctrl + wheel changes the trace
// window's view or title, or makes a tooltip.
TEST_F(TraceWindow, HasNoViewOptions) {
  DisplayImage* trace = open_record(nullptr);
  const UINT commands[] = {MENU_ZOOM_IN,           MENU_ZOOM_OUT,     MENU_ACTUAL_SIZE, MENU_FIT_PAGE,
                           MENU_FIT_WIDTH,         MENU_INK_HIGHLIGHT, MENU_SHOW_PIXEL_VALUES};
  for (UINT command : commands) {
    EXPECT_EQ(system_menu_item(trace->hwnd, command).command, 0u) << std::hex << command;
    SendMessageA(trace->hwnd, WM_SYSCOMMAND, command, 0);
  }
  SendMessageA(trace->hwnd, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 120), 0);
  EXPECT_EQ(window_title(trace->hwnd), "Tavrel Graphical Trace");
  const ImageView* view = image_view_of(trace->hwnd);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(zoom_is_actual(view->zoom));
  EXPECT_FALSE(view->show_pixel_values);
  EXPECT_FALSE(view->ink_highlight);
  move_cursor(trace->hwnd, 5, 5);
  EXPECT_TRUE(tooltips_of_thread(trace->hwnd).empty());
}

}  // namespace

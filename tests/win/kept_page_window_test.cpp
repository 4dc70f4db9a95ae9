// Going back to the kept pages of a job in its window, as the user sees it:
// the pixels of each earlier page at actual size and at a zoom, the title
// and the page items at each step, the separation items of the page shown,
// the mouse's back and forward buttons, and new pages arriving while a kept
// page is shown. The test plays the interpreter through the display
// callbacks, one bitmap that each page overwrites, in a temporary folder of
// its own.
#include "gui/view/view_menu.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "gui/window/image_wndproc.h"
#include "image/display_image.h"
#include "image/format_word.h"
#include "interp/display_callbacks.h"
#include "gui/view/image_view.h"
#include "support/format_colours.h"
#include "support/scale_reference.h"
#include "support/sized_record.h"
#include "support/win/clipboard_reader.h"
#include "support/win/gui_harness.h"
#include "support/win/process.h"
#include "support/win/program_windows.h"
#include "support/win/system_menu.h"
#include "support/win/tooltips.h"
#include "support/win/window_pixels.h"

namespace {

constexpr uint32_t BACKGROUND = rgb_pixel(192, 192, 192);
constexpr uint32_t RGB = FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t CMYK = FMT_CMYK | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t SEPARATIONS = FMT_SEPARATION | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;

// A page as it must look: its size and each pixel's colour at actual size,
// and its bytes as the interpreter completed it.
struct PageLook {
  int32_t width;
  int32_t height;
  std::vector<uint32_t> colours;
  std::vector<uint8_t> bitmap;
  int32_t raster;
  uint32_t at(int32_t x, int32_t y) const { return colours[static_cast<size_t>(y) * width + x]; }
};

std::atomic<int32_t> g_bands_painted{0};

int WINAPI count_band(HDC dc, int x, int y, DWORD width, DWORD height, int src_x, int src_y,
                      UINT start_scan, UINT scan_lines, const void* bits, const BITMAPINFO* info,
                      UINT colour_use) {
  ++g_bands_painted;
  return SetDIBitsToDevice(dc, x, y, width, height, src_x, src_y, start_scan, scan_lines, bits,
                           info, colour_use);
}

std::vector<std::string> texts_of(const std::vector<MenuItem>& items) {
  std::vector<std::string> texts;
  for (const MenuItem& item : items) texts.push_back(item.text);
  return texts;
}

class KeptPageWindow : public CallbackDeviceTest {
 protected:
  KeptPageWindow() { keep_pages_ = 10; }
  void SetUp() override {
    folder_ = temp_path("kept_window");
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
    ASSERT_TRUE(SetEnvironmentVariableA("TMP", (folder_ + "\\").c_str()));
    CallbackDeviceTest::SetUp();
  }
  void TearDown() override {
    CallbackDeviceTest::TearDown();
    SetEnvironmentVariableA("TMP", nullptr);
    // Gone only once the last kept page's file is.
    EXPECT_TRUE(RemoveDirectoryA(folder_.c_str())) << "a kept page's file is left";
  }

  // Renders a page of random bytes in `format` into the one bitmap, with
  // four named spot inks for the separation format, and completes it.
  void render_page(uint32_t format, int32_t width, int32_t height) {
    const int32_t raster = word_aligned_raster(format, width);
    bitmap_.assign(static_cast<size_t>(raster) * height, 0);
    std::mt19937 random(format + static_cast<uint32_t>(width * 7 + looks_.size()));
    for (uint8_t& byte : bitmap_) byte = static_cast<uint8_t>(random());
    InkAmounts inks[RULE_SEPARATION_TINTS] = {};
    rule_process_inks(inks);
    size_call(width, height, raster, format, bitmap_.data());
    if ((format & FMT_COLOR_MASK) == FMT_SEPARATION) {
      const char* names[] = {"Orange", "Green", "Violet", "Gold"};
      for (int component = 0; component < 4; ++component) {
        inks[component] = {static_cast<uint16_t>(random()), static_cast<uint16_t>(random()),
                           static_cast<uint16_t>(random()), 0};
        g_display_callbacks.separation(&handle_, &device_, component, names[component],
                                       static_cast<uint16_t>(inks[component].cyan),
                                       static_cast<uint16_t>(inks[component].magenta),
                                       static_cast<uint16_t>(inks[component].yellow), 0);
      }
    }
    g_display_callbacks.update(&handle_, &device_);
    g_display_callbacks.sync(&handle_, &device_);
    g_display_callbacks.page(&handle_, &device_);
    ASSERT_TRUE(gui_fence());
    PageLook look = {width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height),
                     bitmap_, raster};
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* row = &bitmap_[static_cast<size_t>(rule_memory_row(height, y)) * raster];
      for (int32_t x = 0; x < width; ++x) {
        look.colours[static_cast<size_t>(y) * width + x] = rule_stored_colour(format, row, x, inks);
      }
    }
    looks_.push_back(look);
  }

  void render_job() {
    render_page(RGB, 61, 47);
    render_page(CMYK, 43, 90);
    render_page(SEPARATIONS, 70, 33);
    ASSERT_TRUE(::place_window(hwnd_, 40, 40, 360, 300));
    ASSERT_TRUE(gui_fence());
  }

  void command(WPARAM command) { SendMessageA(hwnd_, WM_SYSCOMMAND, command, 0); }

  // What the client area must show of page `number` (from 1) at `ratio`.
  ::testing::AssertionResult shows(int32_t number, ScaleRatio ratio) const {
    const PageLook& look = looks_[static_cast<size_t>(number - 1)];
    const int32_t width = static_cast<int32_t>(int64_t{look.width} * ratio.num / ratio.den);
    const int32_t height = static_cast<int32_t>(int64_t{look.height} * ratio.num / ratio.den);
    const PageColours page = [&look](int32_t x, int32_t y) { return look.at(x, y); };
    return client_shows_soon(hwnd_, [&](int32_t x, int32_t y) {
      const int32_t column = image_->hscroll_pos + x;
      const int32_t row = image_->vscroll_pos + y;
      if (column >= width || row >= height) return BACKGROUND;
      return scaled_reference_pixel(page, look.width, look.height, ratio, column, row);
    });
  }

  ScaleRatio fitted(int32_t number) const {
    RECT client = {};
    GetClientRect(hwnd_, &client);
    const PageLook& look = looks_[static_cast<size_t>(number - 1)];
    return fit_page_ratio(client.right, client.bottom, look.width, look.height);
  }

  // Greyed states of Previous, Next and Latest.
  std::vector<bool> page_items_greyed() const {
    return {system_menu_item(hwnd_, MENU_PREVIOUS_PAGE).grayed,
            system_menu_item(hwnd_, MENU_NEXT_PAGE).grayed,
            system_menu_item(hwnd_, MENU_LATEST_PAGE).grayed};
  }

  std::string folder_;
  std::vector<uint8_t> bitmap_;
  std::vector<PageLook> looks_;
};

TEST_F(KeptPageWindow, ThePageBlockFollowsTheViewBlockBeforeTheFixedItems) {
  const std::vector<MenuItem> items = system_menu_items(hwnd_);
  // The view block ends with the ink coverage.
  size_t last = 0;
  while (last < items.size() && items[last].command != MENU_INK_COVERAGE) ++last;
  ASSERT_LT(last + 6, items.size());
  EXPECT_TRUE(items[last + 1].separator);
  EXPECT_EQ(texts_of({items[last + 2], items[last + 3], items[last + 4]}),
            (std::vector<std::string>{"Previous Page", "Next Page", "Latest Page"}));
  EXPECT_TRUE(items[last + 5].separator);
  EXPECT_EQ(items[last + 6].command, static_cast<UINT>(MENU_COPY_CLIPBOARD));
}

TEST_F(KeptPageWindow, GoingBackAndForthShowsEachPageWithItsTitleItemsAndSeparations) {
  render_job();
  struct Step {
    WPARAM command;  // 0: none, the window as the last page left it
    int32_t page;
    const char* title;
    std::vector<bool> greyed;
    std::vector<std::string> separations;
  };
  const std::vector<std::string> cmyk = {"Cyan", "Magenta", "Yellow", "Black"};
  const std::vector<std::string> spots = {"Orange", "Green", "Violet", "Gold"};
  const Step steps[] = {
      {0, 3, "Tavrel Image", {false, true, true}, spots},
      {MENU_PREVIOUS_PAGE, 2, "Tavrel Image (page 2 of 3)", {false, false, false}, cmyk},
      {MENU_PREVIOUS_PAGE, 1, "Tavrel Image (page 1 of 3)", {true, false, false}, {}},
      {MENU_PREVIOUS_PAGE, 1, "Tavrel Image (page 1 of 3)", {true, false, false}, {}},
      {MENU_NEXT_PAGE, 2, "Tavrel Image (page 2 of 3)", {false, false, false}, cmyk},
      // The newest kept page is the one the live page still shows.
      {MENU_NEXT_PAGE, 3, "Tavrel Image", {false, true, true}, spots},
      {MENU_PREVIOUS_PAGE | 5, 2, "Tavrel Image (page 2 of 3)", {false, false, false}, cmyk},
      {MENU_LATEST_PAGE, 3, "Tavrel Image", {false, true, true}, spots},
  };
  for (const Step& step : steps) {
    if (step.command) command(step.command);
    const std::string what = "page " + std::to_string(step.page) + " after " +
                             std::to_string(step.command);
    ASSERT_TRUE(shows(step.page, {1, 1})) << what;
    EXPECT_EQ(window_title(hwnd_), step.title) << what;
    EXPECT_EQ(page_items_greyed(), step.greyed) << what;
    EXPECT_EQ(texts_of(separation_menu_items(hwnd_)), step.separations) << what;
  }
}

// The zoom carries over: a step stays, a fit mode fits each page.
TEST_F(KeptPageWindow, TheZoomCarriesOverFromPageToPage) {
  render_job();
  command(MENU_ZOOM_OUT);
  command(MENU_PREVIOUS_PAGE);
  ASSERT_TRUE(shows(2, {2, 3}));
  EXPECT_EQ(window_title(hwnd_), "Tavrel Image (page 2 of 3, 66.7%)");
  command(MENU_FIT_PAGE);
  ASSERT_TRUE(shows(2, fitted(2)));
  command(MENU_PREVIOUS_PAGE);
  ASSERT_TRUE(shows(1, fitted(1)));
  EXPECT_EQ(window_title(hwnd_), "Tavrel Image (page 1 of 3, Fit Page)");
}

TEST_F(KeptPageWindow, TheBackAndForwardButtonsStepAsPreviousAndNext) {
  render_job();
  SendMessageA(hwnd_, WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), MAKELPARAM(10, 10));
  SendMessageA(hwnd_, WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), MAKELPARAM(10, 10));
  ASSERT_TRUE(shows(1, {1, 1}));
  EXPECT_EQ(window_title(hwnd_), "Tavrel Image (page 1 of 3)");
  SendMessageA(hwnd_, WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), MAKELPARAM(10, 10));
  ASSERT_TRUE(shows(2, {1, 1}));
  EXPECT_EQ(window_title(hwnd_), "Tavrel Image (page 2 of 3)");
}

// Hiding an ink of a kept page changes that view only: the live page, and
// the page kept when the job goes on, keep every ink.
TEST_F(KeptPageWindow, HidingAnInkOfAKeptPageLeavesTheLivePage) {
  render_page(CMYK, 43, 90);
  render_page(CMYK, 43, 90);
  ASSERT_TRUE(::place_window(hwnd_, 40, 40, 360, 300));
  command(MENU_PREVIOUS_PAGE);
  command(MENU_SEPARATION_FIRST + 0);
  EXPECT_FALSE(system_menu_item(hwnd_, MENU_SEPARATION_FIRST).checked);
  command(MENU_LATEST_PAGE);
  EXPECT_TRUE(system_menu_item(hwnd_, MENU_SEPARATION_FIRST).checked);
  EXPECT_TRUE(image_->separations[0].visible);
  ASSERT_TRUE(shows(2, {1, 1}));
}

// While a kept page is shown, the interpreter's next page changes the count
// in the title and nothing else: the view stays, and the kept page costs no
// paint.
TEST_F(KeptPageWindow, NewPagesWhileAKeptPageIsShownChangeOnlyTheCount) {
  render_job();
  command(MENU_PREVIOUS_PAGE);
  command(MENU_PREVIOUS_PAGE);
  ASSERT_TRUE(shows(1, {1, 1}));
  ASSERT_TRUE(gui_run([] { image_windows_use_band_sink(count_band); }));
  g_bands_painted = 0;
  render_page(RGB, 300, 20);
  EXPECT_EQ(g_bands_painted, 0);
  EXPECT_EQ(window_title(hwnd_), "Tavrel Image (page 1 of 4)");
  ASSERT_TRUE(shows(1, {1, 1}));
  command(MENU_LATEST_PAGE);
  ASSERT_TRUE(shows(4, {1, 1}));
  EXPECT_GT(g_bands_painted, 0) << "the test's counter saw no paint at all";
  ASSERT_TRUE(gui_run([] { image_windows_use_band_sink(SetDIBitsToDevice); }));
}

// The readout, the highlight and the clipboard take the page shown: an RGB
// page kept while the live page has spot inks.
TEST_F(KeptPageWindow, TheReadoutTheHighlightAndTheClipboardTakeTheKeptPage) {
  render_job();
  EXPECT_FALSE(system_menu_item(hwnd_, MENU_INK_HIGHLIGHT).grayed) << "the live page has inks";
  command(MENU_PREVIOUS_PAGE);
  command(MENU_PREVIOUS_PAGE);
  EXPECT_TRUE(system_menu_item(hwnd_, MENU_INK_HIGHLIGHT).grayed) << "kept page 1 has none";
  command(MENU_SHOW_PIXEL_VALUES);
  ASSERT_TRUE(image_view_of(hwnd_)->show_pixel_values);
  move_cursor(hwnd_, 5, 6);
  const PageLook& first = looks_[0];
  const uint8_t* rgb = &first.bitmap[static_cast<size_t>(rule_memory_row(first.height, 6)) *
                                         first.raster + 5 * 3];
  EXPECT_EQ(shown_tip(hwnd_), "x 5, y 6\nR " + std::to_string(rgb[0]) + " G " +
                                  std::to_string(rgb[1]) + " B " + std::to_string(rgb[2]));
  command(MENU_SHOW_PIXEL_VALUES);
  command(MENU_NEXT_PAGE);
  command(MENU_INK_HIGHLIGHT);
  EXPECT_EQ(window_title(hwnd_), "Tavrel Image (page 2 of 3, ink over 300%)");
  command(MENU_INK_HIGHLIGHT);
  command(MENU_COPY_CLIPBOARD);
  const ClipboardCopy copy = read_clipboard(nullptr);
  clear_clipboard(nullptr);
  const BITMAPINFOHEADER header = clipboard_dib_header(copy);
  const PageLook& second = looks_[1];
  ASSERT_EQ(header.biWidth, second.width);
  ASSERT_EQ(header.biHeight, second.height);
  ASSERT_EQ(header.biBitCount, 24);
  const size_t row_bytes = (static_cast<size_t>(second.width) * 3 + 3) / 4 * 4;
  ASSERT_EQ(copy.dib.size(), header.biSize + row_bytes * second.height);
  int32_t differing = 0;
  for (int32_t y = 0; y < second.height; ++y) {
    const uint8_t* row = &copy.dib[header.biSize + (second.height - 1 - y) * row_bytes];
    for (int32_t x = 0; x < second.width; ++x) {
      const uint8_t* bgr = row + x * 3;
      if (rgb_pixel(bgr[2], bgr[1], bgr[0]) != second.at(x, y)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "pixels of the copy that are not kept page 2's";
}

// A count of 2: the oldest page goes, and Previous stops at the oldest kept.
class TwoKeptPages : public KeptPageWindow {
 protected:
  TwoKeptPages() { keep_pages_ = 2; }
};

TEST_F(TwoKeptPages, TheOldestPageIsDropped) {
  render_job();
  command(MENU_PREVIOUS_PAGE);
  ASSERT_TRUE(shows(2, {1, 1}));
  EXPECT_EQ(page_items_greyed(), (std::vector<bool>{true, false, false}));
  command(MENU_PREVIOUS_PAGE);
  EXPECT_EQ(window_title(hwnd_), "Tavrel Image (page 2 of 3)");
}

}  // namespace

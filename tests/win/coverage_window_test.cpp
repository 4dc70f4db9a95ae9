// The ink coverage window as the user meets it: its item greyed for pages
// without inks, the table it copies for a CMYK and a spot-ink page against
// the tests' own sums with the hidden inks marked as they are hidden, its
// bars' lengths and colours on the screen, the figures following a new page,
// and its placement remembered for the next window.
#include "gui/view/coverage_window_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "gui/view/coverage_chart.h"
#include "gui/view/view_menu.h"
#include "gui/window/image_wndproc.h"
#include "image/display_image.h"
#include "image/format_word.h"
#include "image/ink.h"
#include "interp/display_callbacks.h"
#include "support/ink_rule.h"
#include "support/sized_record.h"
#include "support/win/clipboard_reader.h"
#include "support/win/gui_harness.h"
#include "support/win/settings_key.h"
#include "support/win/system_menu.h"
#include "support/win/window_pixels.h"

namespace {

constexpr uint32_t CMYK = FMT_CMYK | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t SEPARATIONS = FMT_SEPARATION | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t RGB_CONVERTED = FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr int32_t PAGE_WIDTH = 96;
constexpr int32_t PAGE_HEIGHT = 130;
constexpr int32_t INK_COUNT = 6;  // of the spot page: the process inks, Orange and Green
constexpr int32_t HIDDEN_SPOT = 5;
const char* const INK_NAMES[] = {"Cyan", "Magenta", "Yellow", "Black", "Orange", "Green"};
constexpr WPARAM CTRL_C = 0x03;

// Tenths of a percent as the table shows them, rounded half up: the tests'
// own statement of the one decimal.
std::string tenths_text(uint64_t part, uint64_t whole) {
  const uint64_t tenths = (part * 2000 + whole) / (2 * whole);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// The test plays the interpreter: pages of random tints, each ink up to a
// ceiling of its own so that the inks' coverages differ.
class CoverageWindow : public CallbackDeviceTest {
 protected:
  void TearDown() override {
    clear_clipboard(nullptr);
    CallbackDeviceTest::TearDown();
  }

  void render_page(uint32_t format, uint32_t seed) {
    fill_page(format, seed);
    size_call(PAGE_WIDTH, height_, raster_, format, bitmap_.data());
    if (format == SEPARATIONS) announce_inks();
  }

  // A page drawn into a new bitmap of the test's, not yet given to the
  // window.
  void fill_page(uint32_t format, uint32_t seed) {
    FormatInfo info = {};
    ASSERT_EQ(format_describe(format, &info), 0);
    format_ = format;
    pixel_bytes_ = info.source_bits / 8;
    raster_ = word_aligned_raster(format, PAGE_WIDTH);
    bitmap_.assign(static_cast<size_t>(raster_) * height_, 0);
    std::mt19937 random(seed);
    for (int32_t y = 0; y < height_; ++y) {
      for (int32_t x = 0; x < PAGE_WIDTH; ++x) {
        uint8_t* pixel = page_pixel(x, y);
        for (int32_t ink = 0; ink < pixel_bytes_; ++ink) {
          pixel[ink] = static_cast<uint8_t>(random() % (64 + 64 * (ink % 4)));
        }
      }
    }
  }

  void show_page(uint32_t format, uint32_t seed) {
    render_page(format, seed);
    page_call();
    if (format == SEPARATIONS) command(MENU_SEPARATION_FIRST + HIDDEN_SPOT);
  }

  void announce_inks() {
    for (int plane = 0; plane < INK_COUNT; ++plane) {
      const int32_t magenta = plane < 4 ? 0 : 40000;
      g_display_callbacks.separation(&handle_, &device_, plane, INK_NAMES[plane], 0, magenta,
                                     plane < 4 ? 0 : 60000, 0);
    }
  }

  // The window open on a CMYK page it has counted; null when it could not
  // be opened or did not count.
  HWND open_on_a_counted_page() {
    show_page(CMYK, 12);
    const HWND coverage = open_coverage();
    if (!coverage) return nullptr;
    return table_once_counted(coverage, expected_table()) == expected_table() ? coverage : nullptr;
  }

  // The page call of the page drawn and, before the window has heard of it,
  // the size call of the next page, drawn into other memory: an interpreter
  // that goes straight on with the next page. The page completed stays in
  // memory.
  void complete_page_and_start_next(uint32_t seed) {
    completed_rows_ = std::move(bitmap_);
    fill_page(format_, seed);
    ASSERT_TRUE(gui_run([&] {
      g_display_callbacks.page(&handle_, &device_);
      g_display_callbacks.presize(&handle_, &device_);
      g_display_callbacks.size_call(&handle_, &device_, PAGE_WIDTH, height_, raster_, format_,
                                    bitmap_.data());
    }));
    ASSERT_TRUE(gui_fence());
  }

  uint8_t* page_pixel(int32_t x, int32_t y) {
    return &bitmap_[static_cast<size_t>(height_ - 1 - y) * raster_ +
                    static_cast<size_t>(x) * pixel_bytes_];
  }

  void command(WPARAM command) { SendMessageA(hwnd_, WM_SYSCOMMAND, command, 0); }

  HWND open_coverage() {
    command(MENU_INK_COVERAGE);
    return image_view_of(hwnd_)->coverage_window;
  }

  std::string copied_table(HWND coverage) {
    clear_clipboard(nullptr);
    SendMessageA(coverage, WM_CHAR, CTRL_C, 0);
    return read_clipboard(nullptr).text;
  }

  // The window counts a page between its other messages: the table it
  // copies once it has become `expected`, or the last one copied when it
  // has not within the wait.
  std::string table_once_counted(HWND coverage, const std::string& expected) {
    std::string copied;
    wait_until(
        [&] {
          copied = copied_table(coverage);
          return copied == expected;
        },
        ANSWER_LIMIT_MS);
    return copied;
  }

  // The table the window must copy, from the test's own page and rule.
  std::string expected_table() {
    const int32_t inks = format_ == CMYK ? 4 : INK_COUNT;
    std::vector<uint64_t> sums(inks, 0);
    uint64_t over = 0;
    uint32_t most = 0;
    for (int32_t y = 0; y < height_; ++y) {
      for (int32_t x = 0; x < PAGE_WIDTH; ++x) {
        const uint8_t* row = page_pixel(0, y);
        for (int32_t ink = 0; ink < inks; ++ink) {
          sums[ink] += rule_ink_tint(format_, image_->separations, row, x, ink);
        }
        const uint32_t total = rule_total_tint(format_, image_->separations, row, x);
        most = total > most ? total : most;
        over += rule_over_limit(total, INK_LIMIT_DEFAULT) ? 1 : 0;
      }
    }
    const uint64_t pixels = uint64_t{PAGE_WIDTH} * height_;
    std::string text = "Ink\tCoverage (%)\r\n";
    uint64_t all = 0;
    for (int32_t ink = 0; ink < inks; ++ink) {
      text += INK_NAMES[ink];
      if (format_ == SEPARATIONS && !image_->separations[ink].visible) text += " (hidden)";
      text += "\t" + tenths_text(sums[ink], pixels * INK_FULL_TINT) + "\r\n";
      all += sums[ink];
    }
    const std::string limit = std::to_string(INK_LIMIT_DEFAULT);
    return text + "Total area coverage\t" + tenths_text(all, pixels * INK_FULL_TINT) +
           "\r\nHighest total ink\t" + std::to_string(ink_percent(most)) + "\r\nOver " + limit +
           "% (share of the page)\t" + tenths_text(over, pixels) + "\r\nOver " + limit +
           "% (pixels)\t" + std::to_string(over) + "\r\n";
  }

  int32_t height_ = PAGE_HEIGHT;
  uint32_t format_ = 0;
  int32_t pixel_bytes_ = 0;
  int32_t raster_ = 0;
  std::vector<uint8_t> bitmap_;
  std::vector<uint8_t> completed_rows_;
};

TEST_F(CoverageWindow, TheItemIsGreyedForPagesWithoutInks) {
  const struct {
    uint32_t format;
    bool grayed;
  } cases[] = {{CMYK, false}, {SEPARATIONS, false}, {RGB_CONVERTED, true}};
  for (const auto& item : cases) {
    SCOPED_TRACE(item.format);
    show_page(item.format, 1);
    EXPECT_EQ(system_menu_item(hwnd_, MENU_INK_COVERAGE).text, "Ink Coverage");
    EXPECT_EQ(system_menu_item(hwnd_, MENU_INK_COVERAGE).grayed, item.grayed);
  }
  // A greyed item opens nothing.
  EXPECT_EQ(open_coverage(), nullptr);
}

TEST_F(CoverageWindow, TheCopiedTableIsTheTestsOwnForACmykAndASpotInkPage) {
  for (const uint32_t format : {CMYK, SEPARATIONS}) {
    SCOPED_TRACE(format);
    show_page(format, format);
    const HWND coverage = open_coverage();
    ASSERT_NE(coverage, nullptr);
    EXPECT_EQ(GetWindow(coverage, GW_OWNER), hwnd_);
    EXPECT_EQ(window_title(coverage), window_title(hwnd_) + " - Ink Coverage");
    EXPECT_EQ(table_once_counted(coverage, expected_table()), expected_table());
    // Chosen again, the item brings the same window forward.
    EXPECT_EQ(open_coverage(), coverage);
    SendMessageA(coverage, WM_CLOSE, 0, 0);
    EXPECT_EQ(image_view_of(hwnd_)->coverage_window, nullptr);
  }
}

TEST_F(CoverageWindow, TheTableMarksTheInksHiddenAsTheyAreHiddenAndShown) {
  show_page(SEPARATIONS, 4);
  const HWND coverage = open_coverage();
  ASSERT_NE(coverage, nullptr);
  const std::string hidden = expected_table();
  EXPECT_NE(hidden.find("Green (hidden)"), std::string::npos);
  EXPECT_EQ(table_once_counted(coverage, hidden), hidden);
  command(MENU_SEPARATION_FIRST + HIDDEN_SPOT);
  const std::string shown = expected_table();
  EXPECT_EQ(shown.find("(hidden)"), std::string::npos);
  EXPECT_EQ(copied_table(coverage), shown);
}

TEST_F(CoverageWindow, TheWindowFollowsANewPageOnceItIsComplete) {
  show_page(CMYK, 7);
  const HWND coverage = open_coverage();
  ASSERT_NE(coverage, nullptr);
  const std::string first = expected_table();
  EXPECT_EQ(table_once_counted(coverage, first), first);
  // While the next page renders the window keeps the last complete page's
  // figures.
  render_page(CMYK, 8);
  EXPECT_EQ(copied_table(coverage), first);
  page_call();
  const std::string second = expected_table();
  ASSERT_NE(second, first);
  EXPECT_EQ(table_once_counted(coverage, second), second);
}

// The window counts a page a few bands at a time, each step a message of
// its own: the command that opens it has counted nothing yet, however long
// the page, and a size call that comes between two steps gives the count up
// rather than let the new page's rows into the figures.
TEST_F(CoverageWindow, APageIsCountedBetweenTheWindowsOtherMessages) {
  height_ = 64 * 40;  // bands enough for several steps on any pool
  show_page(CMYK, 9);
  HWND coverage = nullptr;
  clear_clipboard(nullptr);
  // On the GUI thread, where no other message comes between the two.
  ASSERT_TRUE(gui_run([&] {
    coverage = open_coverage();
    SendMessageA(coverage, WM_CHAR, CTRL_C, 0);
  }));
  ASSERT_NE(coverage, nullptr);
  EXPECT_EQ(read_clipboard(nullptr).text, "");
  EXPECT_EQ(table_once_counted(coverage, expected_table()), expected_table());
}

TEST_F(CoverageWindow, ASizeCallBetweenTwoStepsOfTheCountGivesItUp) {
  show_page(CMYK, 10);
  // The page shown stays in memory; the next one is drawn elsewhere.
  const std::vector<uint8_t> shown_rows = std::move(bitmap_);
  fill_page(CMYK, 11);
  HWND coverage = nullptr;
  ASSERT_TRUE(gui_run([&] {
    coverage = open_coverage();
    g_display_callbacks.presize(&handle_, &device_);
    g_display_callbacks.size_call(&handle_, &device_, PAGE_WIDTH, height_, raster_, CMYK,
                                  bitmap_.data());
  }));
  ASSERT_NE(coverage, nullptr);
  ASSERT_TRUE(gui_fence());
  // The next page renders, and no figures are shown of it or of the page
  // whose count was given up.
  EXPECT_EQ(copied_table(coverage), "");
  page_call();
  EXPECT_EQ(table_once_counted(coverage, expected_table()), expected_table());
}

// Without a copy of the page, the next page's drawing on its rows gives the
// count up: the window then shows no figures rather than those of the page
// before, until the next page is complete.
TEST_F(CoverageWindow, ANextPageStartedBeforeTheCountIsDoneGivesItUp) {
  const HWND coverage = open_on_a_counted_page();
  ASSERT_NE(coverage, nullptr);
  render_page(CMYK, 13);
  complete_page_and_start_next(14);
  EXPECT_EQ(copied_table(coverage), "");
  page_call();
  EXPECT_EQ(table_once_counted(coverage, expected_table()), expected_table());
}

TEST_F(CoverageWindow, ClosingTheImageWindowClosesItAndItsPlacementIsRemembered) {
  show_page(CMYK, 3);
  HWND coverage = open_coverage();
  ASSERT_NE(coverage, nullptr);
  ASSERT_TRUE(MoveWindow(coverage, 70, 80, 360, 300, TRUE));
  ASSERT_TRUE(gui_fence());
  RECT before = {};
  GetWindowRect(coverage, &before);
  close_device();
  EXPECT_FALSE(IsWindow(coverage));
  const std::string stored = std::to_string(before.left) + " " + std::to_string(before.top) +
                             " " + std::to_string(before.right - before.left) + " " +
                             std::to_string(before.bottom - before.top);
  EXPECT_EQ(settings_key_text(COVERAGE_PLACEMENT_VALUE), stored);
  open_device();
  show_page(CMYK, 3);
  coverage = open_coverage();
  ASSERT_NE(coverage, nullptr);
  RECT after = {};
  EXPECT_TRUE(wait_until(
      [&] {
        GetWindowRect(coverage, &after);
        return EqualRect(&after, &before);
      },
      ANSWER_LIMIT_MS));
}

TEST_F(CoverageWindow, EachBarIsAsLongAsItsInksCoverageInTheInksColour) {
  show_page(CMYK, 5);
  const HWND coverage = open_coverage();
  ASSERT_NE(coverage, nullptr);
  ASSERT_TRUE(MoveWindow(coverage, 60, 60, 460, 340, TRUE));
  ASSERT_TRUE(wait_until([&] { return client_wholly_visible(coverage); }, ANSWER_LIMIT_MS));
  // The inks at full tint as the image window paints them.
  const uint32_t colours[] = {rgb_pixel(0, 255, 255), rgb_pixel(255, 0, 255),
                              rgb_pixel(255, 255, 0), rgb_pixel(0, 0, 0)};
  const CoverageChart chart = coverage_chart_at(GetDpiForWindow(coverage));
  const uint64_t whole = uint64_t{PAGE_WIDTH} * PAGE_HEIGHT * INK_FULL_TINT;
  for (int32_t ink = 0; ink < 4; ++ink) {
    SCOPED_TRACE(ink);
    uint64_t sum = 0;
    for (int32_t y = 0; y < PAGE_HEIGHT; ++y) {
      for (int32_t x = 0; x < PAGE_WIDTH; ++x) sum += page_pixel(x, y)[ink];
    }
    const int64_t tenths = static_cast<int64_t>((sum * 2000 + whole) / (2 * whole));
    const int32_t left = chart.margin + chart.name_width;
    const int32_t y = coverage_line_top(chart, ink) + chart.line / 2;
    int32_t length = -1;
    EXPECT_TRUE(wait_until(
        [&] {
          const ClientPixels shown = capture_client(coverage);
          if (shown.width < left + chart.bar_width) return false;
          length = 0;
          while (length < chart.bar_width && shown.at(left + length, y) == colours[ink]) ++length;
          return length == coverage_bar_length(chart, tenths);
        },
        ANSWER_LIMIT_MS))
        << "bar of " << length << " pixels";
  }
}

// With pages kept the window follows the page shown: a kept page's figures
// while it is shown, whatever live pages arrive meanwhile.
class CoverageWindowKeepingPages : public CoverageWindow {
 protected:
  CoverageWindowKeepingPages() { keep_pages_ = 10; }
};

TEST_F(CoverageWindowKeepingPages, TheTableIsThatOfThePageShown) {
  // Page 1 has spot inks, all shown; page 2 the process inks alone.
  render_page(SEPARATIONS, 31);
  page_call();
  const std::string first = expected_table();
  show_page(CMYK, 32);
  const std::string second = expected_table();
  ASSERT_NE(first, second);
  const HWND coverage = open_coverage();
  ASSERT_NE(coverage, nullptr);
  EXPECT_EQ(table_once_counted(coverage, second), second);
  command(MENU_PREVIOUS_PAGE);
  EXPECT_EQ(table_once_counted(coverage, first), first);
  // Hiding an ink of the kept page marks it for that page only.
  command(MENU_SEPARATION_FIRST + HIDDEN_SPOT);
  std::string first_hidden = first;
  first_hidden.insert(first_hidden.find("Green\t") + 5, " (hidden)");
  EXPECT_EQ(copied_table(coverage), first_hidden);
  command(MENU_LATEST_PAGE);
  EXPECT_EQ(copied_table(coverage), second);
  // Shown again, the kept page has its inks as it was kept, and its figures
  // at once, counted before. A new live page leaves its figures alone; the
  // latest page's are none while it renders, then its own once it is
  // complete.
  command(MENU_PREVIOUS_PAGE);
  EXPECT_EQ(copied_table(coverage), first);
  render_page(CMYK, 33);
  page_call();
  EXPECT_EQ(copied_table(coverage), first);
  render_page(CMYK, 34);
  command(MENU_LATEST_PAGE);
  EXPECT_EQ(copied_table(coverage), "");
  page_call();
  EXPECT_EQ(table_once_counted(coverage, expected_table()), expected_table());
}

// With pages kept the live page is counted on its copy, kept at its page
// call: the figures of the last complete page come while the next one
// renders, and are held for that page when the user goes back to it.
TEST_F(CoverageWindowKeepingPages, TheLastCompletePageIsCountedWhileTheNextRenders) {
  const HWND coverage = open_on_a_counted_page();
  ASSERT_NE(coverage, nullptr);
  render_page(CMYK, 13);
  const std::string second = expected_table();
  complete_page_and_start_next(14);
  EXPECT_EQ(table_once_counted(coverage, second), second);
  command(MENU_PREVIOUS_PAGE);
  EXPECT_EQ(copied_table(coverage), second);
  command(MENU_LATEST_PAGE);
  EXPECT_EQ(copied_table(coverage), "");
  page_call();
  EXPECT_EQ(table_once_counted(coverage, expected_table()), expected_table());
}

// A long job that goes straight on from page to page, its oldest pages
// dropped while the window may still be counting them: every count ends or is
// given up, and the last page's figures are its own.
class CoverageWindowKeepingTwoPages : public CoverageWindow {
 protected:
  CoverageWindowKeepingTwoPages() { keep_pages_ = 2; }
};

TEST_F(CoverageWindowKeepingTwoPages, FollowsAJobWhoseKeptPagesAreDroppedMeanwhile) {
  const HWND coverage = open_on_a_counted_page();
  ASSERT_NE(coverage, nullptr);
  render_page(CMYK, 40);
  for (uint32_t page = 41; page < 53; ++page) complete_page_and_start_next(page);
  page_call();
  EXPECT_EQ(table_once_counted(coverage, expected_table()), expected_table());
}

}  // namespace

// The program as a user meets it: tavrelc.exe with the stand-in library shows
// pages in its windows, and what each window shows is compared pixel for
// pixel with what the page file and the format's own rules say it must show.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/view/view_menu.h"
#include "image/format_word.h"
#include "pnm_parser.h"
#include "render/draw_win.h"
#include "support/page_colours.h"
#include "support/win/call_log.h"
#include "support/win/gdi_record.h"
#include "support/win/gui_harness.h"
#include "support/win/netpbm_page.h"
#include "support/win/paint_target.h"
#include "support/win/process.h"
#include "support/win/program_windows.h"
#include "support/win/record_paint.h"
#include "support/win/settings_key.h"
#include "support/win/standin_record.h"
#include "support/win/window_pixels.h"

namespace {

constexpr uint32_t BACKGROUND = rgb_pixel(192, 192, 192);
constexpr char START_PLACEMENT[] = "40 40 500 400";

constexpr uint32_t LOW = FMT_LOW_BYTE_FIRST;
constexpr uint32_t RGB8 = FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t NATIVE16 = FMT_NATIVE | FMT_DEPTH_16 | FMT_BOTTOM_ROW_FIRST;

SourcePixel source_pixel(const NetpbmPage& page, int32_t x, int32_t y) {
  return source_pixel_of(page.pixel(x, y), page.channels, page.spots);
}

// --- Pages ---------------------------------------------------------------------

// A page of the test's own: width 37 leaves a part byte or a part word at the
// end of each row at every depth, and its colours differ from pixel to pixel.
std::string write_odd_colour_page() {
  const uint8_t colours[][3] = {
      {0, 0, 0},       {255, 255, 255}, {255, 0, 0},    {0, 255, 0},  {0, 0, 255},
      {255, 255, 0},   {0, 255, 255},   {255, 0, 255},  {85, 85, 85}, {170, 170, 170},
      {128, 128, 128}, {200, 100, 50},  {132, 130, 66}, {30, 60, 90}, {250, 5, 128},
      {127, 128, 129}, {64, 192, 16},
  };
  const int32_t width = 37, height = 23;
  const std::string path = temp_path("odd") + ".ppm";
  FILE* file = fopen(path.c_str(), "wb");
  fprintf(file, "P6\n%d %d\n255\n", width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) fwrite(colours[(x + 3 * y) % 17], 1, 3, file);
  }
  fclose(file);
  return path;
}

// A grey page three pixels wide and seven high.
std::string write_narrow_grey_page() {
  const int32_t width = 3, height = 7;
  const std::string path = temp_path("narrow") + ".pgm";
  FILE* file = fopen(path.c_str(), "wb");
  fprintf(file, "P5 %d %d 255\n", width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) fputc((x * 97 + y * 53) % 256, file);
  }
  fclose(file);
  return path;
}

struct PageFile {
  std::string path;
  NetpbmPage page;
};

// --- Runs of the program ---------------------------------------------------------

std::string format_option(uint32_t word) {
  char option[64];
  snprintf(option, sizeof option, "-dStandinFormat=0x%x", word);
  return option;
}

// What a window must show: the page from the scroll position on, the
// background beyond it.
::testing::AssertionResult shows_page(HWND hwnd, const NetpbmPage& page, const FormatRule& rule,
                                      int32_t hpos, int32_t vpos) {
  RECT client = {};
  GetClientRect(hwnd, &client);
  const int32_t width = client.right, height = client.bottom;
  std::vector<uint32_t> expected(static_cast<size_t>(width) * height, BACKGROUND);
  for (int32_t y = 0; y < height && vpos + y < page.height; ++y) {
    for (int32_t x = 0; x < width && hpos + x < page.width; ++x)
      expected[static_cast<size_t>(y) * width + x] =
          rule.shown(source_pixel(page, hpos + x, vpos + y));
  }
  // A client area that has changed size since shows nothing expected.
  constexpr uint32_t NO_PIXEL = 0xFFFFFFFF;
  return client_shows_soon(hwnd, [&](int32_t x, int32_t y) {
    if (x >= width || y >= height) return NO_PIXEL;
    return expected[static_cast<size_t>(y) * width + x];
  });
}

// Outer rectangles for the windows, in rows from the top left of the
// screen: each window's client area a few pixels larger than its page, and
// no smaller than the system lets a window be. A window that grows keeps its
// scroll bars until the page fits beside them, so the few pixels are counted
// from the inner edge of the bars.
std::vector<RECT> side_by_side(const std::vector<HWND>& windows,
                               const std::vector<PageFile>& pages) {
  const int32_t beyond_page =
      6 + std::max(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
  const int32_t screen_width = GetSystemMetrics(SM_CXSCREEN);
  const int32_t screen_height = GetSystemMetrics(SM_CYSCREEN);
  std::vector<RECT> places;
  int32_t x = 0, y = 0, row_height = 0;
  for (size_t i = 0; i < windows.size(); ++i) {
    RECT outer = {0, 0, pages[i].page.width + beyond_page, pages[i].page.height + beyond_page};
    const DWORD style = static_cast<DWORD>(GetWindowLongA(windows[i], GWL_STYLE)) &
                        ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL);
    AdjustWindowRectEx(&outer, style, FALSE,
                       static_cast<DWORD>(GetWindowLongA(windows[i], GWL_EXSTYLE)));
    const int32_t width =
        std::max<int32_t>(outer.right - outer.left, GetSystemMetrics(SM_CXMINTRACK));
    const int32_t height =
        std::max<int32_t>(outer.bottom - outer.top, GetSystemMetrics(SM_CYMINTRACK));
    if (x + width > screen_width) {
      x = 0;
      y += row_height;
      row_height = 0;
    }
    EXPECT_LE(y + height, screen_height) << "the windows do not fit on the screen";
    places.push_back({x, y, x + width, y + height});
    x += width;
    row_height = std::max(row_height, height);
  }
  return places;
}

// One run of the program that reads its pages as commands, so that the test
// knows which window shows which page and decides when the run ends.
class ProgramRunFixture : public ::testing::Test {
 protected:
  // Under openbox a window that opens minimised without a remembered
  // placement is placed by the window manager some time after it is first
  // restored; with a remembered placement it stays where the program puts
  // it, so the test can move it without a race.
  void SetUp() override {
    ASSERT_TRUE(settings_key_plant("Image", REG_SZ, START_PLACEMENT, sizeof START_PLACEMENT));
  }

  void TearDown() override {
    if (started_) end_run();
    for (const std::string& path : written_) DeleteFileA(path.c_str());
  }

  // A run that a failed check left going is ended first.
  void start_run(const std::vector<std::string>& options) {
    if (started_) end_run();
    std::vector<std::string> arguments = options;
    arguments.push_back("-dStandinCommands");
    session_ = start_program("tavrelc.exe", arguments, {log_.environment_entry()});
    started_ = true;
    known_.clear();
  }

  // Types quit: the run ends with status 0 and its windows are gone.
  void end_run() {
    started_ = false;
    write_input(&session_, "quit\n");
    const DWORD process_id = GetProcessId(session_.process);
    EXPECT_TRUE(wait_until([&] { return program_windows(process_id).empty(); }));
    const ProgramRun run = finish_program(&session_, WAIT_LIMIT_MS);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 0u);
    EXPECT_EQ(run.err, "");
  }

  DWORD process_id() const { return GetProcessId(session_.process); }

  // A window of the run that the test has not seen before.
  HWND new_window() {
    for (HWND hwnd : program_windows(process_id())) {
      if (std::find(known_.begin(), known_.end(), hwnd) == known_.end()) {
        known_.push_back(hwnd);
        return hwnd;
      }
    }
    return nullptr;
  }

  // Runs one page and waits for its window, restored by the page call.
  // Rendering a page before its page call may take many seconds on a busy
  // machine; the program restores the window as soon as it is told.
  HWND run_page(const std::string& path) {
    write_input(&session_, "(" + path + ") run\n");
    ++pages_run_;
    HWND hwnd = nullptr;
    if (!wait_until([&] { return (hwnd = new_window()) != nullptr; })) {
      ADD_FAILURE() << "no window for " << path;
      return nullptr;
    }
    if (!wait_until([&] { return call_log_count(log_.lines(), "display page") >= pages_run_; })) {
      ADD_FAILURE() << "no page call for " << path;
      return nullptr;
    }
    // Another process's window may be seen between the two halves of its
    // restore: no longer minimised, but not yet back on the screen.
    const auto restored = [&] { return !IsIconic(hwnd) && client_is_visible(hwnd); };
    if (!wait_until(restored, ANSWER_LIMIT_MS)) {
      ADD_FAILURE() << "the window for " << path << " was not restored after the page call";
      return nullptr;
    }
    return hwnd;
  }

  PageFile page_file(const std::string& path) {
    PageFile file = {path, {}};
    EXPECT_TRUE(read_netpbm_page(path, &file.page)) << path;
    return file;
  }

  PageFile own_page(const std::string& path) {
    written_.push_back(path);
    return page_file(path);
  }

  // Shows each page in `format`, lays the windows out side by side, each
  // with room for its whole page and a strip of background beyond, and
  // compares every window's client area.
  void check_pages_in(const FormatRule& rule, const std::vector<PageFile>& pages) {
    start_run({format_option(rule.word)});
    std::vector<HWND> windows;
    for (const PageFile& file : pages) {
      windows.push_back(run_page(file.path));
      ASSERT_NE(windows.back(), nullptr) << rule.name << ": " << file.path;
    }
    ASSERT_TRUE(place_windows(windows, side_by_side(windows, pages))) << rule.name;
    for (size_t i = 0; i < pages.size(); ++i) {
      const NetpbmPage& page = pages[i].page;
      RECT client = {};
      GetClientRect(windows[i], &client);
      ASSERT_GT(client.right, page.width) << pages[i].path;
      ASSERT_GT(client.bottom, page.height) << pages[i].path;
      ASSERT_TRUE(shows_page(windows[i], page, rule, 0, 0)) << rule.name << ": " << pages[i].path;
      ++compared_;
    }
    end_run();
  }

  std::vector<PageFile> every_page() {
    return {page_file(sample_page_path("test_card.ppm")),
            page_file(sample_page_path("grey_ramp.pgm")),
            page_file(sample_page_path("cmyk_page.pam")),
            page_file(sample_page_path("spot_page.pam")),
            own_page(write_odd_colour_page()),
            own_page(write_narrow_grey_page())};
  }

  SettingsKeyGuard settings_;
  CallLogFile log_;  // every run of the test appends to it
  size_t pages_run_ = 0;
  ProgramSession session_ = {};
  bool started_ = false;
  std::vector<HWND> known_;
  std::vector<std::string> written_;
  int32_t compared_ = 0;
};

using PageWindows = ProgramRunFixture;

// A whole run for one format of each path a page takes to the screen (rows
// converted, 24-bit rows drawn directly, a palette selected into the
// window's DC, inks sent by separation calls); every format is painted in
// this process by the next test.
TEST_F(PageWindows, EveryPageShowsItsColoursInOneFormatOfEachPath) {
  const std::vector<PageFile> pages = every_page();
  for (uint32_t word : {RGB8, RGB8 | LOW, FMT_NATIVE | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST,
                        FMT_SEPARATION | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST})
    ASSERT_NO_FATAL_FAILURE(check_pages_in(format_rule(word), pages));
  printf("%d windows compared\n", compared_);
}

// The page drawn whole in this process, as a window on `screen` paints it,
// from the rows the stand-in lays out in the rule's format; the count of
// pixels that differ from the rule, and where the first one is.
::testing::AssertionResult paints_as_rule(const PageFile& file, const FormatRule& rule,
                                          DrawScreen screen) {
  Picture picture = {};
  char message[256] = "";
  if (pnm_read_file(file.path.c_str(), &picture, message, sizeof message) != 0)
    return ::testing::AssertionFailure() << message;
  SizedRecord record = standin_record_new(&picture, rule.word, 0);
  picture_free(&picture);
  const NetpbmPage& page = file.page;
  PaintTarget target = paint_target_new(page.width, page.height, BACKGROUND);
  record_draw(record.image, record_target(record.image, target.dc, screen), 0, 0, page.width,
              page.height, 0, 0);
  int32_t wrong = 0, first_x = 0, first_y = 0;
  for (int32_t y = 0; y < page.height; ++y) {
    for (int32_t x = 0; x < page.width; ++x) {
      if (paint_target_pixel(target, x, y) == rule.shown(source_pixel(page, x, y))) continue;
      if (wrong++ == 0) first_x = x, first_y = y;
    }
  }
  paint_target_free(&target);
  gdi_sized_record_free(&record);
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ, the first at " << first_x
                                       << ", " << first_y;
}

// Every format the stand-in renders, every page: the program's paint of the
// stand-in's rows against the format's rule, without a run, on a screen
// without a palette and on one with.
TEST_F(PageWindows, EveryPageInEveryFormatTheStandinRendersPaintsItsFormatsColours) {
  const std::vector<PageFile> pages = every_page();
  const auto check_pages = [&](const FormatRule& rule) {
    for (DrawScreen screen : {DRAW_SCREEN_BGRX, DRAW_SCREEN_PALETTE}) {
      for (const PageFile& file : pages) {
        EXPECT_TRUE(paints_as_rule(file, rule, screen))
            << rule.name << ": " << file.path << ", screen " << screen;
      }
    }
  };
  for (const FormatRule& rule : rgb_format_rules()) check_pages(rule);
  for (const FormatRule& rule : other_format_rules()) check_pages(rule);
}

WPARAM thumb_at(int32_t position) { return MAKEWPARAM(SB_THUMBPOSITION, position); }

// The large sample page in a window smaller than the page, scrolled by the
// scroll bars to each corner, then by the scroll boxes to places between
// them and from each a few pixels on, so that a small scroll paints only the
// strips it uncovers, in formats whose rows start at a column within a
// packed byte or word: drawn directly, and converted. The image-view and
// draw tests scroll and paint blocks of the other formats in this process.
TEST_F(PageWindows, APageLargerThanTheScreenShowsEachCornerAndPlacesBetweenWhenScrolledThere) {
  const PageFile file = page_file(sample_page_path("large_page.ppm"));
  const uint32_t words[] = {NATIVE16 | LOW, FMT_GRAY | FMT_DEPTH_1 | FMT_BOTTOM_ROW_FIRST,
                            FMT_CMYK | FMT_DEPTH_1 | FMT_BOTTOM_ROW_FIRST};
  for (uint32_t word : words) {
    const FormatRule& rule = format_rule(word);
    start_run({format_option(rule.word)});
    const HWND hwnd = run_page(file.path);
    ASSERT_NE(hwnd, nullptr) << rule.name;
    ASSERT_TRUE(place_window(hwnd, 0, 0, 700, 500)) << rule.name;
    RECT client = {};
    GetClientRect(hwnd, &client);
    const int32_t right = file.page.width - client.right;
    const int32_t bottom = file.page.height - client.bottom;
    ASSERT_GT(right, 1001);
    ASSERT_GT(bottom, 230);
    const struct {
      const char* name;
      WPARAM horizontal, vertical;
      int32_t hpos, vpos;
    } corners[] = {
        {"top left", SB_LEFT, SB_TOP, 0, 0},
        {"top right", SB_RIGHT, SB_TOP, right, 0},
        {"bottom right", SB_RIGHT, SB_BOTTOM, right, bottom},
        {"bottom left", SB_LEFT, SB_BOTTOM, 0, bottom},
        {"between the corners", thumb_at(333), thumb_at(217), 333, 217},
        {"a few pixels right and down", thumb_at(340), thumb_at(230), 340, 230},
        {"near the top right", thumb_at(1001), thumb_at(5), 1001, 5},
        {"a few pixels left and down", thumb_at(998), thumb_at(6), 998, 6},
    };
    for (const auto& corner : corners) {
      SendMessageA(hwnd, WM_HSCROLL, corner.horizontal, 0);
      SendMessageA(hwnd, WM_VSCROLL, corner.vertical, 0);
      ASSERT_TRUE(shows_page(hwnd, file.page, rule, corner.hpos, corner.vpos))
          << rule.name << ", " << corner.name;
    }
    end_run();
  }
}

RECT window_rect(HWND hwnd) {
  RECT rect = {};
  GetWindowRect(hwnd, &rect);
  return rect;
}

std::string placement_text(const RECT& rect) {
  char text[64];
  snprintf(text, sizeof text, "%ld %ld %ld %ld", rect.left, rect.top, rect.right - rect.left,
           rect.bottom - rect.top);
  return text;
}

// Where the trace window is remembered: beside the image windows, which
// open at START_PLACEMENT.
constexpr char TRACE_PLACEMENT[] = "600 40 400 300";

TEST_F(PageWindows, EachPageIsShownInTurnInAWindowOfItsOwnBesideTheTraceWindow) {
  ASSERT_TRUE(settings_key_plant("Tracer", REG_SZ, TRACE_PLACEMENT, sizeof TRACE_PLACEMENT));
  const std::vector<PageFile> pages = {page_file(sample_page_path("test_card.ppm")),
                                       page_file(sample_page_path("grey_ramp.pgm")),
                                       page_file(sample_page_path("cmyk_page.pam"))};
  start_run({"-dStandinTrace"});
  HWND trace = nullptr;
  ASSERT_TRUE(wait_until([&] { return (trace = new_window()) != nullptr; }));
  EXPECT_EQ(window_title(trace), "Tavrel Graphical Trace");
  EXPECT_EQ(placement_text(window_rect(trace)), TRACE_PLACEMENT);

  std::vector<HWND> shown;
  for (const PageFile& file : pages) {
    const HWND hwnd = run_page(file.path);
    ASSERT_NE(hwnd, nullptr) << file.path;
    EXPECT_EQ(window_title(hwnd), "Tavrel Image");
    EXPECT_EQ(placement_text(window_rect(hwnd)), START_PLACEMENT) << file.path;
    // The newest page is raised over the pages before it, which stay open
    // with their devices; the trace window stays beside them.
    ASSERT_TRUE(shows_page(hwnd, file.page, rgb_format_rules()[0], 0, 0)) << file.path;
    for (HWND earlier : shown) EXPECT_TRUE(IsWindow(earlier)) << file.path;
    RECT overlap = {};
    const RECT trace_rect = window_rect(trace), page_rect = window_rect(hwnd);
    EXPECT_FALSE(IntersectRect(&overlap, &trace_rect, &page_rect));
    EXPECT_FALSE(IsIconic(trace));
    // A trace window shows no bitmap: only the background, read from the
    // screen as the pages are.
    ASSERT_TRUE(client_shows_soon(trace, [](int32_t, int32_t) { return BACKGROUND; }));
    shown.push_back(hwnd);
  }
  EXPECT_EQ(program_windows(process_id()).size(), pages.size() + 1);
  end_run();
  for (HWND hwnd : shown) EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(IsWindow(trace));
}

// The user moves the windows; each stores its place when it is destroyed at
// the end of the run, and the pages close in the order they were opened, so
// the last page's place is the one kept. The next run opens its windows there.
TEST_F(PageWindows, TheWindowsPlacesAreStoredWhenTheRunEndsAndTheNextRunOpensThere) {
  ASSERT_TRUE(settings_key_plant("Tracer", REG_SZ, TRACE_PLACEMENT, sizeof TRACE_PLACEMENT));
  const std::string page = sample_page_path("grey_ramp.pgm");
  start_run({"-dStandinTrace"});
  HWND trace = nullptr;
  ASSERT_TRUE(wait_until([&] { return (trace = new_window()) != nullptr; }));
  const HWND first = run_page(page);
  ASSERT_NE(first, nullptr);
  const HWND second = run_page(page);
  ASSERT_NE(second, nullptr);
  const std::vector<RECT> places = {{700, 420, 1180, 800}, {60, 90, 640, 530}, {20, 560, 500, 900}};
  ASSERT_TRUE(place_windows({trace, first, second}, places));
  end_run();
  EXPECT_EQ(settings_key_text("Tracer"), placement_text(places[0]));
  EXPECT_EQ(settings_key_text("Image"), placement_text(places[2]));

  start_run({"-dStandinTrace"});
  ASSERT_TRUE(wait_until([&] { return (trace = new_window()) != nullptr; }));
  EXPECT_EQ(placement_text(window_rect(trace)), placement_text(places[0]));
  const HWND next = run_page(page);
  ASSERT_NE(next, nullptr);
  const std::string remembered = placement_text(places[2]);
  EXPECT_TRUE(wait_until([&] { return placement_text(window_rect(next)) == remembered; }))
      << placement_text(window_rect(next));
}

// The user turns the highlight on in one run; the next run's page opens
// with it, and turning it off there is what the run after would see.
TEST_F(PageWindows, TheInkHighlightIsRememberedFromOneRunToTheNext) {
  const std::string page = sample_page_path("spot_page.pam");
  const std::string separations = format_option(FMT_SEPARATION | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST);
  const struct {
    const char* title_at_start;
    const char* title_after_toggle;
    const char* stored;
  } runs[] = {{"Tavrel Image", "Tavrel Image (ink over 300%)", "on"},
              {"Tavrel Image (ink over 300%)", "Tavrel Image", "off"}};
  for (const auto& run : runs) {
    start_run({separations});
    const HWND hwnd = run_page(page);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(window_title(hwnd), run.title_at_start);
    SendMessageA(hwnd, WM_SYSCOMMAND, MENU_INK_HIGHLIGHT, 0);
    EXPECT_EQ(window_title(hwnd), run.title_after_toggle);
    end_run();
    EXPECT_EQ(settings_key_text("InkHighlight"), run.stored);
  }
}

// Any process on the desktop can post the GUI thread the numbers of the
// program's own image messages, with lParams that are no record of the
// program's: the run goes on showing pages and closes them at its end.
TEST_F(PageWindows, ImageMessagesFromAnotherProcessLeaveTheRunUnharmed) {
  const PageFile first = page_file(sample_page_path("test_card.ppm"));
  const PageFile second = page_file(sample_page_path("grey_ramp.pgm"));
  start_run({});
  const HWND shown = run_page(first.path);
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(shows_page(shown, first.page, rgb_format_rules()[0], 0, 0));
  post_stranger_image_messages(GetWindowThreadProcessId(shown, nullptr));

  // The next page's messages are queued after the strangers': once its
  // window shows the page, every stranger's message has been taken.
  const HWND next = run_page(second.path);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(shows_page(next, second.page, rgb_format_rules()[0], 0, 0));
  EXPECT_TRUE(IsWindow(shown));
  end_run();
}

}  // namespace

// A window that the user closes while its device stays open comes back,
// minimised, at the next page call; restored by the page call after or by
// the user, it shows the page and the background around it, however often
// that happens, beside a busy machine.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image/display_image.h"
#include "image/format_word.h"
#include "interp/display_callbacks.h"
#include "support/sized_record.h"
#include "support/win/gui_harness.h"
#include "support/win/program_windows.h"
#include "support/win/window_message_log.h"
#include "support/win/window_pixels.h"

namespace {

constexpr uint32_t BACKGROUND = rgb_pixel(192, 192, 192);
// Blue, green, red bytes, bottom row first.
constexpr uint32_t BGR_FORMAT = FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST | FMT_BOTTOM_ROW_FIRST;
constexpr int32_t PAGE_WIDTH = 64;
constexpr int32_t PAGE_HEIGHT = 48;
constexpr RECT CLOSED_AT = {150, 120, 570, 450};
// Re-creations for each way of restoring the window.
constexpr int32_t RECREATIONS = 50;
// How long one reading of a re-created window waits for it to come on the
// screen and show the page, and how long the window manager has to settle
// it between the two readings: small, so that the whole test stays well
// within its time limit (2 x 50 x 3 x 400 ms) even when every window
// overruns them.
constexpr DWORD READ_LIMIT_MS = 400;

// A colour that tells the page's pixels from one another and from the
// background.
uint32_t page_pixel(int32_t x, int32_t row) { return rgb_pixel(x * 4, row * 5, 77); }

uint32_t expected_pixel(int32_t x, int32_t y) {
  return x < PAGE_WIDTH && y < PAGE_HEIGHT ? page_pixel(x, y) : BACKGROUND;
}

RECT window_rect(HWND hwnd) {
  RECT rect = {};
  GetWindowRect(hwnd, &rect);
  return rect;
}

// What one reading of a re-created window found. `OFF_SCREEN` is the
// platform's. When the user restores such a window, openbox answers with
// its own placement in steps that Wine takes for moves of the window: the
// frame put at the screen's top left, then, during the restore animation,
// beyond the screen's bottom edge (where Wine gives the window a visible
// region of one pixel off the screen, and no pixels to read), then where it
// places the window. The part of the client area off the screen reads as
// black however often the program paints it: a window that Wine has at
// 150, 841 instead of 150, 120 reads black over the bottom 143 of its 303
// rows, after InvalidateRect and UpdateWindow too. Once the window is back
// on the screen, Wine invalidates it and the program paints it again. A
// reading that meets such a step for longer than it waits says so. On
// Windows the window stays where it was restored.
enum class Sighting { RIGHT, WRONG, OFF_SCREEN };

struct Reading {
  Sighting sighting;
  std::string detail;
};

class RecreatedWindow : public CallbackDeviceTest {
 protected:
  void SetUp() override {
    CallbackDeviceTest::SetUp();
    raster_ = word_aligned_raster(BGR_FORMAT, PAGE_WIDTH);
    bitmap_.assign(static_cast<size_t>(raster_) * PAGE_HEIGHT, 0);
    render_bgr_rows(bitmap_.data(), raster_, PAGE_WIDTH, PAGE_HEIGHT, 0, PAGE_HEIGHT, page_pixel);
    size_call(PAGE_WIDTH, PAGE_HEIGHT, raster_, BGR_FORMAT, bitmap_.data());
    page_call();
    ASSERT_TRUE(place_window(hwnd_, CLOSED_AT.left, CLOSED_AT.top, CLOSED_AT.right - CLOSED_AT.left,
                             CLOSED_AT.bottom - CLOSED_AT.top));
    window_message_log_start();
  }

  void TearDown() override {
    window_message_log_stop();
    CallbackDeviceTest::TearDown();
  }

  // The page call, handled; whether the window is minimised afterwards is
  // for the caller to judge.
  void call_page() {
    g_display_callbacks.page(&handle_, &device_);
    ASSERT_TRUE(gui_fence());
  }

  // The user closes the window; the next page call creates it again,
  // minimised, and the page call after restores and paints it, or the user
  // restores it from its system menu.
  void close_and_recreate(bool user_restores) {
    const HWND closed = hwnd_;
    PostMessageA(closed, WM_CLOSE, 0, 0);
    ASSERT_TRUE(wait_until([&] { return !IsWindow(closed); }));
    call_page();
    hwnd_ = image_->hwnd;
    ASSERT_NE(hwnd_, closed);
    EXPECT_TRUE(IsIconic(hwnd_));
    if (user_restores) {
      PostMessageA(hwnd_, WM_SYSCOMMAND, SC_RESTORE, 0);
      ASSERT_TRUE(gui_fence());
    } else {
      call_page();
    }
  }

  bool wholly_on_screen() { return !IsIconic(hwnd_) && client_wholly_visible(hwnd_); }

  // Waits, at most READ_LIMIT_MS in all, until the whole client area is on
  // the screen and then until it shows the page. A capture counts only if
  // the window stayed wholly on the screen, where it was, while it was read.
  Reading read_window() {
    const DWORD start = GetTickCount();
    if (!wait_until([&] { return wholly_on_screen(); }, READ_LIMIT_MS)) {
      return {Sighting::OFF_SCREEN, window_state_text(hwnd_)};
    }
    ::testing::AssertionResult shown = ::testing::AssertionFailure();
    bool steady = false;
    const DWORD spent = GetTickCount() - start;
    wait_until(
        [&] {
          const RECT before = window_rect(hwnd_);
          shown = client_shows(hwnd_, expected_pixel);
          const RECT after = window_rect(hwnd_);
          steady = wholly_on_screen() && EqualRect(&before, &after);
          return bool(shown);
        },
        spent < READ_LIMIT_MS ? READ_LIMIT_MS - spent : 0);
    if (shown) return {Sighting::RIGHT, ""};
    const std::string detail = std::string(shown.message()) + "; " + window_state_text(hwnd_);
    return {steady ? Sighting::WRONG : Sighting::OFF_SCREEN, detail};
  }

  static std::string log_text() {
    std::string text;
    for (const std::string& line : window_message_log_lines()) text += "  " + line + "\n";
    return text;
  }

  int32_t raster_ = 0;
  std::vector<uint8_t> bitmap_;
};

// The readings of one kind and what they found.
struct Tally {
  const char* when;
  int32_t right;
  int32_t off_screen;
};

// Each window is read at once after it was restored, and again once the
// window manager has done with it (or had its time).
TEST_F(RecreatedWindow, ShowsThePageEachTimeItIsCreatedAgainWhenWhollyOnTheScreen) {
  const struct {
    const char* restorer;
    bool user_restores;
  } ways[] = {{"the page call", false}, {"the user", true}};
  for (const auto& way : ways) {
    Tally at_once = {"at once", 0, 0}, settled = {"settled", 0, 0};
    const auto count = [&](const Reading& reading, int32_t round, Tally* tally) {
      if (reading.sighting == Sighting::RIGHT) {
        ++tally->right;
      } else if (reading.sighting == Sighting::OFF_SCREEN) {
        ++tally->off_screen;
        printf("restored by %s, re-creation %d, %s: not wholly on the screen: %s\n%s",
               way.restorer, round, tally->when, reading.detail.c_str(), log_text().c_str());
      } else {
        ADD_FAILURE() << "restored by " << way.restorer << ", re-creation " << round << ", "
                      << tally->when << ", wholly on the screen, shows " << reading.detail << "\n"
                      << log_text();
      }
    };
    for (int32_t round = 0; round < RECREATIONS; ++round) {
      window_message_log_clear();
      close_and_recreate(way.user_restores);
      if (HasFatalFailure()) return;
      count(read_window(), round, &at_once);
      window_settled(hwnd_, READ_LIMIT_MS);
      count(read_window(), round, &settled);
    }
    for (const Tally& tally : {at_once, settled}) {
      printf("%d re-creations restored by %s, read %s: %d showed the page, %d were not wholly "
             "on the screen\n",
             RECREATIONS, way.restorer, tally.when, tally.right, tally.off_screen);
      // The platform's state is the exception: a run that could read only a
      // few of the windows would show little.
      EXPECT_GE(tally.right, RECREATIONS / 2) << way.restorer << ", " << tally.when;
    }
  }
}

}  // namespace

/*
 * Turns a zoom, either a step on a fixed ladder or a fit mode, into an exact fraction of screen
 * pixels per page pixel, and turns it to and from its title and settings text. Fit ratios pass
 * through limit, which keeps them inside the ladder's range. Fractions are compared by
 * cross-multiplying, so no rounding decides a comparison. The functions share only constant tables
 * and keep no state between calls.
 */
#include "gui/view/zoom.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace {

// Must stay ascending, because zoom_next_step takes the first entry past the current ratio, and in
// lowest terms, because step_of compares the fields. 1:1 has to be the entry for step 0, which
// zoom_is_actual tests for.
constexpr ScaleRatio STEP_RATIOS[ZOOM_STEP_MAX - ZOOM_STEP_MIN + 1] = {
    {1, 16}, {1, 12}, {1, 8}, {1, 6}, {1, 4}, {1, 3}, {1, 2}, {2, 3}, {1, 1},
    {3, 2},  {2, 1},  {3, 1}, {4, 1}, {6, 1}, {8, 1}, {12, 1}, {16, 1}};

struct ModeName {
  int32_t mode;
  const char* setting;
  const char* title;
};

const ModeName MODE_NAMES[] = {
    {ZOOM_FIT_PAGE, "fit-page", "Fit Page"},
    {ZOOM_FIT_WIDTH, "fit-width", "Fit Width"},
};
const char ACTUAL_SETTING[] = "actual";

bool is_less(ScaleRatio a, ScaleRatio b) {
  return int64_t{a.num} * b.den < int64_t{b.num} * a.den;
}

bool is_equal(ScaleRatio a, ScaleRatio b) {
  return int64_t{a.num} * b.den == int64_t{b.num} * a.den;
}

// Within the steps' range, in lowest terms, and with a denominator small
// enough for the box filter's sums; a smaller denominator rounds down, so
// what fitted still fits.
ScaleRatio limit(ScaleRatio ratio) {
  const ScaleRatio smallest = zoom_step_ratio(ZOOM_STEP_MIN);
  const ScaleRatio largest = zoom_step_ratio(ZOOM_STEP_MAX);
  if (ratio.num <= 0 || is_less(ratio, smallest)) return smallest;
  if (is_less(largest, ratio)) return largest;
  const int32_t divisor = std::gcd(ratio.num, ratio.den);
  ratio = {ratio.num / divisor, ratio.den / divisor};
  if (ratio.den <= SCALE_MAX_DEN) return ratio;
  // The second call cannot scale again, since the denominator is now at the bound. It lifts a
  // ratio that rounding took below the smallest step and reduces the new fraction.
  const int32_t num = static_cast<int32_t>(int64_t{ratio.num} * SCALE_MAX_DEN / ratio.den);
  return limit({std::max(num, 1), SCALE_MAX_DEN});
}

ScaleRatio fit_page(int32_t page_width, int32_t page_height, const ZoomArea& area) {
  const ScaleRatio by_width = {area.width, page_width};
  const ScaleRatio by_height = {area.height, page_height};
  // The smaller ratio lets both sides fit: a 2000 x 1000 page in a 1000 x 800 area gets 1000/2000,
  // not 800/1000.
  return is_less(by_height, by_width) ? by_height : by_width;
}

// A page that is taller than the window at the full width gets a vertical
// bar, which takes its width from the area.
ScaleRatio fit_width(int32_t page_width, int32_t page_height, const ZoomArea& area) {
  // Limited first, so that the height test uses the scale that would really be shown. With a 1000
  // x 800 area, a bar of 17 and a 2000 x 3000 page, 1/2 gives a height of 1500, so the result is
  // 983/2000.
  const ScaleRatio full = limit({area.width, page_width});
  if (scale_size(full, page_height) <= area.height) return full;
  return {area.width - area.vertical_bar_width, page_width};
}

const ModeName* mode_name(int32_t mode) {
  for (const ModeName& name : MODE_NAMES) {
    if (name.mode == mode) return &name;
  }
  return nullptr;
}

// The percentage to a tenth, without a tenth when it is whole: 25%, 33.3%.
void format_percent(ScaleRatio ratio, char* text, size_t size) {
  // Adding half the denominator rounds to the nearest tenth: 2/3 gives 2001 / 3 = 667, shown as
  // 66.7%.
  const int64_t tenths = (int64_t{ratio.num} * 1000 + ratio.den / 2) / ratio.den;
  if (tenths % 10 == 0) {
    snprintf(text, size, "%lld%%", static_cast<long long>(tenths / 10));
  } else {
    snprintf(text, size, "%lld.%lld%%", static_cast<long long>(tenths / 10),
             static_cast<long long>(tenths % 10));
  }
}

int32_t step_of(ScaleRatio ratio, int32_t fallback) {
  for (int32_t step = ZOOM_STEP_MIN; step <= ZOOM_STEP_MAX; ++step) {
    const ScaleRatio candidate = zoom_step_ratio(step);
    // The fields must match exactly, so "2/4" is not taken for 1/2, and a zero denominator matches
    // nothing without being divided by.
    if (candidate.num == ratio.num && candidate.den == ratio.den) return step;
  }
  return fallback;
}

// A run of one to four digits; the steps need no more.
bool read_number(const char** text, int32_t* number) {
  int32_t digits = 0;
  *number = 0;
  // A fifth digit is left unread, and parse_ratio then rejects the text.
  while (digits < 4 && isdigit(static_cast<unsigned char>(**text))) {
    *number = *number * 10 + (**text - '0');
    ++*text;
    ++digits;
  }
  return digits > 0;
}

// "n/d" or "n" and nothing else.
bool parse_ratio(const char* text, ScaleRatio* ratio) {
  ratio->den = 1;
  if (!read_number(&text, &ratio->num)) return false;
  if (*text == '/') {
    ++text;
    if (!read_number(&text, &ratio->den)) return false;
  }
  return *text == '\0';
}

}  // namespace

bool zoom_is_actual(Zoom zoom) { return zoom.mode == ZOOM_STEP && zoom.step == 0; }

ScaleRatio zoom_step_ratio(int32_t step) {
  return STEP_RATIOS[std::clamp<int32_t>(step, ZOOM_STEP_MIN, ZOOM_STEP_MAX) - ZOOM_STEP_MIN];
}

ScaleRatio zoom_ratio(Zoom zoom, int32_t page_width, int32_t page_height, const ZoomArea& area) {
  if (zoom.mode == ZOOM_STEP) return zoom_step_ratio(zoom.step);
  // A page without a size would put a zero in the denominator of a fit ratio.
  if (page_width <= 0 || page_height <= 0) return {1, 1};
  if (zoom.mode == ZOOM_FIT_PAGE) return limit(fit_page(page_width, page_height, area));
  return limit(fit_width(page_width, page_height, area));
}

bool zoom_next_step(ScaleRatio ratio, int32_t direction, int32_t* step) {
  for (int32_t i = 0; i <= ZOOM_STEP_MAX - ZOOM_STEP_MIN; ++i) {
    const int32_t candidate = direction > 0 ? ZOOM_STEP_MIN + i : ZOOM_STEP_MAX - i;
    const ScaleRatio next = zoom_step_ratio(candidate);
    // The comparison is strict, so a ratio already on a step moves to its neighbour. From a fitted
    // 2/5, zooming in gives 1/2 and zooming out 1/3.
    if (direction > 0 ? is_less(ratio, next) : is_less(next, ratio)) {
      *step = candidate;
      return true;
    }
  }
  return false;
}

// The page point under the anchor is (position + anchor) / from; it lands at
// that times `to`. The product needs more than 64 bits for the largest
// positions and ratios.
int32_t zoom_anchored_position(int32_t position, int32_t anchor, ScaleRatio from, ScaleRatio to) {
  if (is_equal(from, to)) return std::max(position, 0);
  const __int128 point = int64_t{position} + anchor;
  // Position 100 with anchor 50, going from 1:1 to 2:1, gives 300 here and a new position of 250.
  const __int128 moved = point * from.den * to.num / (int64_t{from.num} * to.den);
  const __int128 result = moved - anchor;
  if (result < 0) return 0;
  return result > INT32_MAX ? INT32_MAX : static_cast<int32_t>(result);
}

void zoom_title_note(Zoom zoom, char* note, size_t size) {
  const ModeName* name = mode_name(zoom.mode);
  if (name) {
    snprintf(note, size, "%s", name->title);
  } else if (zoom_is_actual(zoom)) {
    snprintf(note, size, "%s", "");
  } else {
    format_percent(zoom_step_ratio(zoom.step), note, size);
  }
}

void zoom_format_setting(Zoom zoom, char text[ZOOM_SETTING_SIZE]) {
  // Null means a ladder step, not a fit mode.
  const ModeName* name = mode_name(zoom.mode);
  const ScaleRatio ratio = zoom_step_ratio(zoom.step);
  if (name) {
    snprintf(text, ZOOM_SETTING_SIZE, "%s", name->setting);
  } else if (zoom_is_actual(zoom)) {
    snprintf(text, ZOOM_SETTING_SIZE, "%s", ACTUAL_SETTING);
  } else if (ratio.den == 1) {
    snprintf(text, ZOOM_SETTING_SIZE, "%d", ratio.num);
  } else {
    snprintf(text, ZOOM_SETTING_SIZE, "%d/%d", ratio.num, ratio.den);
  }
}

Zoom zoom_parse_setting(const char* text) {
  for (const ModeName& name : MODE_NAMES) {
    if (strcmp(text, name.setting) == 0) return {name.mode, 0};
  }
  ScaleRatio ratio;
  // "actual" ends here too, having no digits, and gets step 0 just as garbage does.
  if (!parse_ratio(text, &ratio)) return {ZOOM_STEP, 0};
  return {ZOOM_STEP, step_of(ratio, 0)};
}

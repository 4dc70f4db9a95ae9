/*
 * Works out one screen pixel at a time by visiting the page pixels below it, with exact integer
 * areas and no state kept between calls. The screen pixel must lie on the scaled page, since the
 * start of its range is not clipped.
 */
#include "support/scale_reference.h"

#include <algorithm>

namespace {

// How much of page pixel `i` lies in screen pixel `s`.
int64_t overlap(int64_t i, int64_t s, ScaleRatio ratio) {
  // At 2:3, page pixel 1 spans 2 to 4 and screen pixel 0 spans 0 to 3, so they share 1 part. Spans
  // that do not meet give a negative length, raised to 0.
  const int64_t start = std::max(i * ratio.num, s * ratio.den);
  const int64_t end = std::min((i + 1) * ratio.num, (s + 1) * ratio.den);
  return std::max<int64_t>(end - start, 0);
}

// The page pixels that can lie under screen pixel `s`, within the page.
int32_t first_under(int32_t s, ScaleRatio ratio) {
  return static_cast<int32_t>(int64_t{s} * ratio.den / ratio.num);
}

int32_t end_under(int32_t s, ScaleRatio ratio, int32_t page_size) {
  // Rounds up, so that a page pixel only partly covered still counts.
  const int64_t end = (int64_t{s + 1} * ratio.den + ratio.num - 1) / ratio.num;
  return static_cast<int32_t>(std::min<int64_t>(end, page_size));
}

}  // namespace

uint32_t scaled_reference_pixel(const PageColours& page, int32_t page_width, int32_t page_height,
                                ScaleRatio ratio, int32_t x, int32_t y) {
  if (ratio.num >= ratio.den) return page(first_under(x, ratio), first_under(y, ratio));
  uint64_t sums[3] = {0, 0, 0};
  uint64_t area = 0;
  for (int32_t py = first_under(y, ratio); py < end_under(y, ratio, page_height); ++py) {
    for (int32_t px = first_under(x, ratio); px < end_under(x, ratio, page_width); ++px) {
      const uint64_t weight = static_cast<uint64_t>(overlap(py, y, ratio) * overlap(px, x, ratio));
      const uint32_t colour = page(px, py);
      for (int32_t c = 0; c < 3; ++c) sums[c] += weight * (colour >> (8 * c) & 0xFF);
      area += weight;
    }
  }
  uint32_t colour = 0;
  // Adding half the area rounds to nearest. The area counts page parts alone, so a screen pixel
  // overhanging the page edge is not darkened.
  for (int32_t c = 0; c < 3; ++c) colour |= static_cast<uint32_t>((sums[c] + area / 2) / area) << (8 * c);
  return colour;
}

ScaleRatio fit_page_ratio(int32_t client_width, int32_t client_height, int32_t width,
                          int32_t height) {
  // Compares the two ratios by cross-multiplying, without division: an 800 x 600 client and a 1000
  // x 500 page give 400000 < 600000, so the width decides.
  if (int64_t{client_width} * height < int64_t{client_height} * width) return {client_width, width};
  return {client_height, height};
}

#include "image/format_word.h"

namespace {

// One row per supported combination; the first row whose kind, depth and
// further fields match describes the word.
struct FormatRow {
  uint32_t kind;
  uint32_t depth;
  uint32_t further_mask;
  uint32_t further_value;
  FormatInfo info;
};

constexpr uint32_t RGB_DIRECT_FIELDS = FMT_LOW_BYTE_FIRST | FMT_EXTRA_MASK;

constexpr FormatRow FORMAT_TABLE[] = {
    {FMT_NATIVE, FMT_DEPTH_1, 0, 0, {1, 1, 2, true, true}},
    {FMT_NATIVE, FMT_DEPTH_4, 0, 0, {4, 4, 16, true, true}},
    {FMT_NATIVE, FMT_DEPTH_8, 0, 0, {8, 8, 96, true, true}},
    {FMT_NATIVE, FMT_DEPTH_16, FMT_LOW_BYTE_FIRST, FMT_LOW_BYTE_FIRST, {16, 16, 0, true, false}},
    {FMT_NATIVE, FMT_DEPTH_16, 0, 0, {16, 24, 0, false, false}},
    {FMT_GRAY, FMT_DEPTH_1, 0, 0, {1, 1, 2, true, true}},
    {FMT_GRAY, FMT_DEPTH_4, 0, 0, {4, 4, 16, true, true}},
    {FMT_GRAY, FMT_DEPTH_8, 0, 0, {8, 8, 256, true, true}},
    {FMT_RGB, FMT_DEPTH_8, RGB_DIRECT_FIELDS, FMT_LOW_BYTE_FIRST | FMT_EXTRA_NONE,
     {24, 24, 0, true, true}},
    {FMT_RGB, FMT_DEPTH_8, RGB_DIRECT_FIELDS, FMT_LOW_BYTE_FIRST | FMT_FILLER_LAST,
     {32, 32, 0, true, false}},
    // Converted RGB: four bytes a pixel when an extra byte is named, else three.
    {FMT_RGB, FMT_DEPTH_8, FMT_EXTRA_MASK, FMT_EXTRA_FIRST, {32, 24, 0, false, false}},
    {FMT_RGB, FMT_DEPTH_8, FMT_EXTRA_MASK, FMT_EXTRA_LAST, {32, 24, 0, false, false}},
    {FMT_RGB, FMT_DEPTH_8, FMT_EXTRA_MASK, FMT_FILLER_FIRST, {32, 24, 0, false, false}},
    {FMT_RGB, FMT_DEPTH_8, FMT_EXTRA_MASK, FMT_FILLER_LAST, {32, 24, 0, false, false}},
    {FMT_RGB, FMT_DEPTH_8, 0, 0, {24, 24, 0, false, false}},
    {FMT_CMYK, FMT_DEPTH_8, 0, 0, {32, 24, 0, false, false}},
    {FMT_CMYK, FMT_DEPTH_1, 0, 0, {4, 24, 0, false, false}},
    {FMT_SEPARATION, FMT_DEPTH_8, 0, 0, {64, 24, 0, false, false}},
};

}  // namespace

int32_t format_describe(uint32_t format, FormatInfo* info) {
  const uint32_t kind = format & FMT_COLOR_MASK;
  const uint32_t depth = format & FMT_DEPTH_MASK;
  for (const FormatRow& row : FORMAT_TABLE) {
    if (row.kind == kind && row.depth == depth &&
        (format & row.further_mask) == row.further_value) {
      *info = row.info;
      return 0;
    }
  }
  return -1;
}

int64_t format_row_bytes(int32_t width, int32_t bits) {
  if (width < 0 || bits <= 0) return -1;
  const int64_t bytes = (static_cast<int64_t>(width) * bits + 7) / 8;
  return bytes > INT32_MAX ? -1 : bytes;
}

uint32_t format_for_screen_depth(int32_t depth_bits) {
  if (depth_bits == 32) return FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
  if (depth_bits == 16) return FMT_NATIVE | FMT_DEPTH_16 | FMT_BOTTOM_ROW_FIRST;
  if (depth_bits > 8) return FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
  if (depth_bits == 8) return FMT_NATIVE | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
  if (depth_bits >= 4) return FMT_NATIVE | FMT_DEPTH_4 | FMT_BOTTOM_ROW_FIRST;
  return FMT_NATIVE | FMT_DEPTH_1 | FMT_BOTTOM_ROW_FIRST;
}

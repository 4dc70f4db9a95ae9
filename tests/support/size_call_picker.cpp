/*
 * Builds a size call from numbers drawn one after another from the caller's source, so the same
 * numbers give the same call. Format and width are drawn before the raster, because the raster is
 * chosen close to the row lengths they imply. Changing the order or number of draws changes what a
 * stored sequence of numbers stands for.
 */
#include "support/size_call_picker.h"

#include <vector>

#include "image/format_word.h"
#include "support/format_cases.h"
#include "support/sized_record.h"

namespace {

struct Picker {
  PickFunction pick;
  void* source;
  // `count` must be at least 1: 0 would wrap round to the largest limit.
  uint32_t below(uint32_t count) const { return pick(source, count - 1); }
  int32_t between(int32_t low, int32_t high) const {
    // The span is worked out in 64 bits, since high - low can exceed the signed 32-bit range.
    return static_cast<int32_t>(
        static_cast<int64_t>(low) +
        pick(source, static_cast<uint32_t>(static_cast<int64_t>(high) - low)));
  }
  int32_t any() const { return static_cast<int32_t>(pick(source, UINT32_MAX)); }
};

uint32_t pick_format(const Picker& picker) {
  const std::vector<FormatCase>& supported = supported_format_cases();
  const std::vector<uint32_t>& refused = refused_format_words();
  const uint32_t word = supported[picker.below(static_cast<uint32_t>(supported.size()))].word;
  switch (picker.below(8)) {
    case 0:
    case 1:
    case 2:
    case 3:
      return word;
    case 4:
    case 5:
      // Flipping one bit of a supported word reaches its close neighbours.
      return word ^ (1u << picker.below(32));
    case 6:
      return refused[picker.below(static_cast<uint32_t>(refused.size()))];
    default:
      return static_cast<uint32_t>(picker.any());
  }
}

int32_t pick_dimension(const Picker& picker) {
  switch (picker.below(8)) {
    case 0:
    case 1:
    case 2:
      return picker.between(0, 40);
    case 3:
    case 4:
    case 5:
      return picker.between(0, 3000);
    case 6:
      return picker.between(-3, 3);
    default:
      return picker.any();
  }
}

int32_t pick_raster(const Picker& picker, int32_t width, uint32_t format) {
  // The result of the description is not checked, as refused words are wanted too; the starting
  // values give usable sizes should it leave them untouched.
  FormatInfo info = {8, 8, 0, true, true};
  format_describe(format, &info);
  const int64_t shortest = format_row_bytes(width, info.source_bits);
  const int64_t dib_row = word_row_bytes(info.bit_count, width);
  const int64_t delta = picker.between(-3, 8);
  const uint32_t choice = picker.below(5);
  if (choice == 4) return picker.any();
  // Of the five choices, two take the shortest row, two the DIB row and one anything. The delta of
  // -3 to 8 gives rasters just too short, exact and padded.
  const int64_t raster = (choice < 2 ? shortest : dib_row) + delta;
  // Extreme widths give rows beyond 32 bits, in either direction; these become the largest raster
  // instead of wrapping.
  return raster < INT32_MIN || raster > INT32_MAX ? INT32_MAX : static_cast<int32_t>(raster);
}

}  // namespace

SizeCall pick_size_call(PickFunction pick, void* source) {
  const Picker picker = {pick, source};
  SizeCall call;
  call.format = pick_format(picker);
  call.width = pick_dimension(picker);
  call.height = pick_dimension(picker);
  call.raster = pick_raster(picker, call.width, call.format);
  return call;
}

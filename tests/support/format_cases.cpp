/*
 * Holds the expected treatment of format words as plain tables for the tests to loop over.
 * make_supported writes out the base combinations, adds two variants of each and then appends
 * words with fields that their combination ignores. The refused words are a separate list without
 * expected values. Both lists are built on the first call and shared by reference after that.
 */
#include "support/format_cases.h"

#include "image/format_word.h"

namespace {

constexpr uint32_t BOTTOM = FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t LOW = FMT_LOW_BYTE_FIRST;
// The top twelve bits. The highest bit that a field uses is 0x80000, just below them, so setting
// these must change nothing.
constexpr uint32_t OUTSIDE_FIELDS = 0xFFF00000;

// The columns follow FormatCase. In these rows a format that is painted directly keeps its source
// bits as bit_count, and one that is not becomes 24 bits. Direct use on the clipboard is narrower:
// 16 and 32 bit formats are painted directly but not copied directly. color_count is 0 above 8
// bits; native depth 8 has 96, made of 64 colours and 32 greys. The raw values 0x30, 0x50 and 0xF0
// add no fourth byte, so the source stays at 24 bits, but they rule out direct painting.
std::vector<FormatCase> make_supported() {
  const FormatCase base[] = {
      {FMT_NATIVE | FMT_DEPTH_1, 1, 1, 2, true, true},
      {FMT_NATIVE | FMT_DEPTH_4, 4, 4, 16, true, true},
      {FMT_NATIVE | FMT_DEPTH_8, 8, 8, 96, true, true},
      {FMT_NATIVE | FMT_DEPTH_16 | LOW, 16, 16, 0, true, false},
      {FMT_NATIVE | FMT_DEPTH_16 | LOW | FMT_RGB565, 16, 16, 0, true, false},
      {FMT_NATIVE | FMT_DEPTH_16, 16, 24, 0, false, false},
      {FMT_NATIVE | FMT_DEPTH_16 | FMT_RGB565, 16, 24, 0, false, false},
      {FMT_GRAY | FMT_DEPTH_1, 1, 1, 2, true, true},
      {FMT_GRAY | FMT_DEPTH_4, 4, 4, 16, true, true},
      {FMT_GRAY | FMT_DEPTH_8, 8, 8, 256, true, true},
      {FMT_RGB | FMT_DEPTH_8 | LOW, 24, 24, 0, true, true},
      {FMT_RGB | FMT_DEPTH_8 | LOW | FMT_FILLER_LAST, 32, 32, 0, true, false},
      {FMT_RGB | FMT_DEPTH_8 | LOW | FMT_EXTRA_LAST, 32, 24, 0, false, false},
      {FMT_RGB | FMT_DEPTH_8 | LOW | FMT_EXTRA_FIRST, 32, 24, 0, false, false},
      {FMT_RGB | FMT_DEPTH_8 | LOW | FMT_FILLER_FIRST, 32, 24, 0, false, false},
      {FMT_RGB | FMT_DEPTH_8 | LOW | 0x30, 24, 24, 0, false, false},
      {FMT_RGB | FMT_DEPTH_8 | LOW | 0xF0, 24, 24, 0, false, false},
      {FMT_RGB | FMT_DEPTH_8, 24, 24, 0, false, false},
      {FMT_RGB | FMT_DEPTH_8 | FMT_FILLER_LAST, 32, 24, 0, false, false},
      {FMT_RGB | FMT_DEPTH_8 | FMT_EXTRA_LAST, 32, 24, 0, false, false},
      {FMT_RGB | FMT_DEPTH_8 | FMT_EXTRA_FIRST, 32, 24, 0, false, false},
      {FMT_RGB | FMT_DEPTH_8 | FMT_FILLER_FIRST, 32, 24, 0, false, false},
      {FMT_RGB | FMT_DEPTH_8 | 0x50, 24, 24, 0, false, false},
      {FMT_CMYK | FMT_DEPTH_8, 32, 24, 0, false, false},
      {FMT_CMYK | FMT_DEPTH_1, 4, 24, 0, false, false},
      {FMT_SEPARATION | FMT_DEPTH_8, 64, 24, 0, false, false},
  };
  std::vector<FormatCase> cases;
  for (const FormatCase& c : base) {
    cases.push_back(c);
    // Copies the expected values along with the word, because a variant must be treated just like
    // its base.
    FormatCase variant = c;
    variant.word = c.word | BOTTOM;
    cases.push_back(variant);
    // Starts again from c.word and not from the variant, so the bottom-row flag is off here and
    // the two changes are tested apart.
    variant.word = c.word | OUTSIDE_FIELDS;
    cases.push_back(variant);
  }
  // Fields that only other combinations read.
  const FormatCase ignored_fields[] = {
      {FMT_NATIVE | FMT_DEPTH_1 | LOW | FMT_RGB565 | FMT_EXTRA_FIRST, 1, 1, 2, true, true},
      {FMT_NATIVE | FMT_DEPTH_8 | FMT_FILLER_LAST | LOW, 8, 8, 96, true, true},
      {FMT_NATIVE | FMT_DEPTH_16 | LOW | FMT_FILLER_LAST, 16, 16, 0, true, false},
      {FMT_GRAY | FMT_DEPTH_4 | LOW | FMT_RGB565 | FMT_EXTRA_LAST, 4, 4, 16, true, true},
      {FMT_RGB | FMT_DEPTH_8 | LOW | FMT_RGB565, 24, 24, 0, true, true},
      {FMT_CMYK | FMT_DEPTH_8 | LOW | FMT_FILLER_LAST, 32, 24, 0, false, false},
      {FMT_CMYK | FMT_DEPTH_1 | LOW | FMT_RGB565, 4, 24, 0, false, false},
      {FMT_SEPARATION | FMT_DEPTH_8 | LOW | FMT_EXTRA_FIRST, 64, 24, 0, false, false},
  };
  // Brings the total to 26 x 3 + 8 = 86 cases.
  cases.insert(cases.end(), std::begin(ignored_fields), std::end(ignored_fields));
  return cases;
}

}  // namespace

// The static inside the function is built on first use, so code that runs during the static
// initialisation of another file can call this as well. The reference stays valid until the
// program ends.
const std::vector<FormatCase>& supported_format_cases() {
  static const std::vector<FormatCase> cases = make_supported();
  return cases;
}

const std::vector<uint32_t>& refused_format_words() {
  // Colour kind and depth must each match one known value as a whole. Two valid bits together,
  // such as depths 4 and 8, are therefore refused and not read as either one. Several words carry
  // valid flags for row or byte order as well, to show that those do not rescue a bad kind or
  // depth.
  static const std::vector<uint32_t> words = {
      FMT_DEPTH_8 | BOTTOM,                                // no colour kind
      0x3 | FMT_DEPTH_8 | BOTTOM,                          // two kinds
      0x80001 | FMT_DEPTH_8 | BOTTOM,                      // separation and native
      0x80008 | FMT_DEPTH_8,                               // separation and CMYK
      0x5 | FMT_DEPTH_8 | LOW,                             // native and RGB
      0xF | FMT_DEPTH_8,                                   // every low kind bit
      FMT_NATIVE | 0x200 | BOTTOM,                         // native at depth 2
      FMT_NATIVE | BOTTOM,                                 // no depth
      FMT_NATIVE | FMT_DEPTH_4 | FMT_DEPTH_8,              // two depths
      FMT_NATIVE | 0x1000,                                 // depth 12 is none of the four
      FMT_GRAY | FMT_DEPTH_16 | LOW,                       // grey at 16
      FMT_GRAY | 0x200,                                    // grey at 2
      FMT_RGB | FMT_DEPTH_16 | LOW | BOTTOM,               // RGB at 16
      FMT_RGB | FMT_DEPTH_1,                               // RGB at 1
      FMT_RGB | FMT_DEPTH_4 | LOW,                         // RGB at 4
      FMT_CMYK | FMT_DEPTH_4,                              // CMYK at 4
      FMT_CMYK | FMT_DEPTH_16,                             // CMYK at 16
      FMT_SEPARATION | FMT_DEPTH_1,                        // separation at 1
      FMT_SEPARATION | FMT_DEPTH_16,                       // separation at 16
      0xFFFFFFFF,                                          // every bit
  };
  return words;
}

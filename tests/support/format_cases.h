#pragma once

#include <cstdint>
#include <vector>

// What the program does with one format word, written out from the table of
// supported combinations, independently of the program's own table.
struct FormatCase {
  uint32_t word;
  int32_t source_bits;
  int32_t bit_count;
  int32_t color_count;
  bool paint_direct;
  bool clipboard_direct;
};

// Every supported combination, each with variants that set fields the
// combination ignores, clear the bottom-row flag or set bits outside every
// field.
const std::vector<FormatCase>& supported_format_cases();

// Words of unsupported colour kinds, depths and pairings.
const std::vector<uint32_t>& refused_format_words();

// What each format the stand-in renders shows of a page pixel: the
// stand-in's layout of the pixel in the format and the program's showing of
// that layout together, written from the formats' rules (format_colours)
// for the tests that compare windows and paints with page files.
#pragma once

#include <cstdint>
#include <vector>

#include "support/format_colours.h"

// A page pixel before a format's rule: the colour of a grey or RGB page, or
// the process-ink amounts of a CMYK page, spot inks added in.
struct SourcePixel {
  bool inks;
  uint8_t rgb[3];
  uint8_t cmyk[4];
};

// A pixel of `channels` samples: 1 grey, 3 red, green and blue, 4 or more
// cyan, magenta, yellow, black and a tint for each of `spots`. A process ink
// counts fully; a spot ink adds tint x amount / 65535 of each process ink;
// no amount goes beyond full ink.
SourcePixel source_pixel_of(const uint8_t* samples, int32_t channels, const std::vector<InkAmounts>& spots);

struct FormatRule {
  uint32_t word;
  const char* name;
  uint32_t (*shown)(const SourcePixel& source);
};

// Every layout the stand-in renders: the RGB formats in each pixel layout
// and byte order, and all the others.
const std::vector<FormatRule>& rgb_format_rules();
const std::vector<FormatRule>& other_format_rules();
// The rule of format `word`; a test failure when there is none.
const FormatRule& format_rule(uint32_t word);

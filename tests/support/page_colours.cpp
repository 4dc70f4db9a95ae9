/*
 * Predicts the colour a page pixel shows after being stored in a given format. Samples first
 * become a SourcePixel, either a colour or four ink amounts, and a table then pairs each format
 * word with the function that applies that format's loss to it. Formats that hold colours start
 * from the printed colour of an ink pixel, and formats that hold inks start from the separated
 * inks of a colour pixel, so each function accepts both kinds of source. The arithmetic is in
 * whole numbers, and where it rounds matters to the exact colours expected.
 */
#include "support/page_colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "image/format_word.h"

namespace {

uint32_t red_of(uint32_t colour) { return colour >> 16 & 0xFF; }
uint32_t green_of(uint32_t colour) { return colour >> 8 & 0xFF; }
uint32_t blue_of(uint32_t colour) { return colour & 0xFF; }
uint32_t colour_from(uint32_t red, uint32_t green, uint32_t blue) { return red << 16 | green << 8 | blue; }

// The inks flag decides which array counts; the other is not read, so a source with the wrong flag
// would give the colour of unrelated values.
uint32_t colour_of(const SourcePixel& source) {
  return source.inks ? rule_printed_colour(source.cmyk)
                     : colour_from(source.rgb[0], source.rgb[1], source.rgb[2]);
}

// A colour printed with black extraction: black prints what the three
// components lack in common, each colour ink the rest of what its component
// lacks, rounded to the nearest amount.
void inks_of(const SourcePixel& source, uint8_t cmyk[4]) {
  if (source.inks) {
    std::copy(source.cmyk, source.cmyk + 4, cmyk);
    return;
  }
  // For red 200, green 100, blue 0 the brightest is 200, so black is 55. Scaling by 255 / 200
  // lifts the components to 255, 128 and 0, which leaves cyan 0, magenta 127 and yellow 255.
  const uint32_t brightest = std::max({source.rgb[0], source.rgb[1], source.rgb[2]});
  cmyk[3] = static_cast<uint8_t>(255 - brightest);
  for (int32_t i = 0; i < 3; ++i) {
    // Pure black has no brightest component to divide by. Taking 255 here leaves the colour inks
    // at 0, so black ink alone prints it.
    const uint32_t lifted =
        brightest == 0 ? 255 : (source.rgb[i] * 255 + brightest / 2) / brightest;
    cmyk[i] = static_cast<uint8_t>(255 - lifted);
  }
}

uint32_t shown_as_is(const SourcePixel& source) { return colour_of(source); }

// A component kept in `bits` bits: the nearest level, widened again. Wine's
// GDI widens a directly painted 16-bit pixel the same way as the program's
// own conversion does.
uint32_t kept_in_bits(uint32_t component, int32_t bits) {
  // Adding 127 before dividing by 255 rounds to the nearest level. In 5 bits the top level is 31,
  // so a component of 100 gives 3227 / 255 = 12, which widens to 99; 0 and 255 come back
  // unchanged.
  const uint32_t top = (1u << bits) - 1;
  return rule_widened_level((component * top + 127) / 255, bits);
}

uint32_t shown_in_555(const SourcePixel& source) {
  const uint32_t colour = colour_of(source);
  return colour_from(kept_in_bits(red_of(colour), 5), kept_in_bits(green_of(colour), 5),
                     kept_in_bits(blue_of(colour), 5));
}

uint32_t shown_in_565(const SourcePixel& source) {
  const uint32_t colour = colour_of(source);
  return colour_from(kept_in_bits(red_of(colour), 5), kept_in_bits(green_of(colour), 6),
                     kept_in_bits(blue_of(colour), 5));
}

// Grey by the weights 299, 587, 114 per thousand, to the nearest level of
// `levels` + 1 levels from black to white.
uint32_t shown_in_grey(const SourcePixel& source, uint32_t levels) {
  const uint32_t colour = colour_of(source);
  // The weights add up to 1000, so equal components keep their value and white stays 255; the 500
  // rounds to the nearest.
  const uint32_t grey =
      (299 * red_of(colour) + 587 * green_of(colour) + 114 * blue_of(colour) + 500) / 1000;
  // Evaluation runs from left to right: the first division picks the level and must drop its
  // remainder before the level is spread over 0 to 255 again. With `levels` 15, grey 100 becomes
  // level 6 and shows as 102; with 1, grey 127 shows black and 128 white. Cancelling the two 255s
  // would lose the rounding.
  const uint32_t value = (grey * levels + 127) / 255 * 255 / levels;
  return colour_from(value, value, value);
}

uint32_t shown_in_grey1(const SourcePixel& source) { return shown_in_grey(source, 1); }
uint32_t shown_in_grey4(const SourcePixel& source) { return shown_in_grey(source, 15); }
uint32_t shown_in_grey8(const SourcePixel& source) { return shown_in_grey(source, 255); }

// The fixed palettes of the native formats.
std::vector<uint32_t> native_palette(uint32_t depth, int32_t count) {
  std::vector<uint32_t> palette;
  for (int32_t i = 0; i < count; ++i) palette.push_back(rule_palette_colour(FMT_NATIVE | depth, i));
  return palette;
}

// The palette colour nearest to the pixel's colour by the sum of squared
// differences; the first of them on a tie.
uint32_t nearest_in(const std::vector<uint32_t>& palette, const SourcePixel& source) {
  const uint32_t colour = colour_of(source);
  // The palette must not be empty, since its first entry is read before the loop.
  uint32_t best = palette[0];
  int32_t best_distance = INT32_MAX;
  for (uint32_t entry : palette) {
    // The differences can be negative, so the unsigned components are converted before
    // subtracting. The largest distance is 3 x 255 x 255 = 195075, well within 32 bits.
    const int32_t dr = static_cast<int32_t>(red_of(entry)) - static_cast<int32_t>(red_of(colour));
    const int32_t dg =
        static_cast<int32_t>(green_of(entry)) - static_cast<int32_t>(green_of(colour));
    const int32_t db = static_cast<int32_t>(blue_of(entry)) - static_cast<int32_t>(blue_of(colour));
    const int32_t distance = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the earlier entry on a tie, so the order of the palette is part
    // of the result.
    if (distance < best_distance) {
      best = entry;
      best_distance = distance;
    }
  }
  return best;
}

uint32_t shown_in_native1(const SourcePixel& source) {
  // Built on the first call and kept, since this runs for every pixel compared.
  static const std::vector<uint32_t> palette = native_palette(FMT_DEPTH_1, 2);
  return nearest_in(palette, source);
}
uint32_t shown_in_native4(const SourcePixel& source) {
  static const std::vector<uint32_t> palette = native_palette(FMT_DEPTH_4, 16);
  return nearest_in(palette, source);
}
uint32_t shown_in_native8(const SourcePixel& source) {
  // The count covers 4 x 4 x 4 = 64 colours and the 32 greys after them; more would ask the
  // palette rule for entries past its end.
  static const std::vector<uint32_t> palette = native_palette(FMT_DEPTH_8, 96);
  return nearest_in(palette, source);
}

uint32_t shown_as_inks(const SourcePixel& source) {
  uint8_t cmyk[4];
  inks_of(source, cmyk);
  return rule_printed_colour(cmyk);
}

// One bit per ink: an ink of half its full amount or more prints fully.
uint32_t shown_as_whole_inks(const SourcePixel& source) {
  uint8_t cmyk[4];
  inks_of(source, cmyk);
  // The cut comes after black extraction, so it acts on the separated inks and not on the colour:
  // an amount of 127 prints nothing and 128 prints in full.
  for (uint8_t& amount : cmyk) amount = amount >= 128 ? 255 : 0;
  return rule_printed_colour(cmyk);
}

// Base words for the tables below. Lookup compares whole words, so the row order flag is part of
// each match.
constexpr uint32_t LOW = FMT_LOW_BYTE_FIRST;
constexpr uint32_t RGB8 = FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t NATIVE16 = FMT_NATIVE | FMT_DEPTH_16 | FMT_BOTTOM_ROW_FIRST;

}  // namespace

// The sample count alone decides the kind of source. With four or more channels, `samples` must
// hold four process tints followed by one tint for each entry of `spots`, because the loop goes by
// the size of `spots` and not by `channels`.
SourcePixel source_pixel_of(const uint8_t* samples, int32_t channels, const std::vector<InkAmounts>& spots) {
  SourcePixel source = {channels >= 4, {0, 0, 0}, {0, 0, 0, 0}};
  if (channels < 4) {
    // A grey page has one sample, repeated in all three components so that later steps need no
    // grey case.
    for (int32_t i = 0; i < 3; ++i) source.rgb[i] = samples[channels == 1 ? 0 : i];
    return source;
  }
  // Sums are kept in 32 bits because several spots together can pass 255; they are cut to full ink
  // only after the last spot.
  uint32_t amounts[4] = {samples[0], samples[1], samples[2], samples[3]};
  for (size_t j = 0; j < spots.size(); ++j) {
    const InkAmounts& spot = spots[j];
    const uint32_t tint = samples[4 + j];
    // Each share is rounded down on its own before it is added: tint 128 of an ink with 30000 cyan
    // adds 58, from 58.6. Adding the products first and dividing once could give a different
    // amount.
    amounts[0] += tint * spot.cyan / 65535;
    amounts[1] += tint * spot.magenta / 65535;
    amounts[2] += tint * spot.yellow / 65535;
    amounts[3] += tint * spot.black / 65535;
  }
  for (int32_t i = 0; i < 4; ++i) source.cmyk[i] = static_cast<uint8_t>(std::min(amounts[i], 255u));
  return source;
}

// The table is built on the first call and lives until the program ends, so references to its
// rules stay valid. The pixel layouts differ only in where the bytes lie, which does not change
// the colour shown.
const std::vector<FormatRule>& rgb_format_rules() {
  static const std::vector<FormatRule> rules = {
      {RGB8, "red, green, blue (the program's own word)", shown_as_is},
      {RGB8 | FMT_EXTRA_FIRST, "extra byte, red, green, blue", shown_as_is},
      {RGB8 | FMT_EXTRA_LAST, "red, green, blue, extra byte", shown_as_is},
      {RGB8 | FMT_FILLER_FIRST, "filler, red, green, blue", shown_as_is},
      {RGB8 | FMT_FILLER_LAST, "red, green, blue, filler", shown_as_is},
      {RGB8 | LOW, "blue, green, red", shown_as_is},
      {RGB8 | LOW | FMT_EXTRA_FIRST, "extra byte, blue, green, red", shown_as_is},
      {RGB8 | LOW | FMT_EXTRA_LAST, "blue, green, red, extra byte", shown_as_is},
      {RGB8 | LOW | FMT_FILLER_FIRST, "filler, blue, green, red", shown_as_is},
      {RGB8 | LOW | FMT_FILLER_LAST, "blue, green, red, filler", shown_as_is},
  };
  return rules;
}

// The separation format shares the plain CMYK function because a source pixel already has its spot
// inks folded into the four process amounts.
const std::vector<FormatRule>& other_format_rules() {
  static const std::vector<FormatRule> rules = {
      {NATIVE16, "16 bits 5-5-5, high byte first", shown_in_555},
      {NATIVE16 | LOW, "16 bits 5-5-5, low byte first", shown_in_555},
      {NATIVE16 | FMT_RGB565, "16 bits 5-6-5, high byte first", shown_in_565},
      {NATIVE16 | FMT_RGB565 | LOW, "16 bits 5-6-5, low byte first", shown_in_565},
      {FMT_NATIVE | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST, "8-bit palette", shown_in_native8},
      {FMT_NATIVE | FMT_DEPTH_4 | FMT_BOTTOM_ROW_FIRST, "4-bit palette", shown_in_native4},
      {FMT_NATIVE | FMT_DEPTH_1 | FMT_BOTTOM_ROW_FIRST, "1-bit palette", shown_in_native1},
      {FMT_GRAY | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST, "8-bit grey", shown_in_grey8},
      {FMT_GRAY | FMT_DEPTH_4 | FMT_BOTTOM_ROW_FIRST, "4-bit grey", shown_in_grey4},
      {FMT_GRAY | FMT_DEPTH_1 | FMT_BOTTOM_ROW_FIRST, "1-bit grey", shown_in_grey1},
      {FMT_CMYK | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST, "CMYK, a byte per ink", shown_as_inks},
      {FMT_CMYK | FMT_DEPTH_1 | FMT_BOTTOM_ROW_FIRST, "CMYK, a bit per ink", shown_as_whole_inks},
      {FMT_SEPARATION | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST, "a tint per ink", shown_as_inks},
  };
  return rules;
}

const FormatRule& format_rule(uint32_t word) {
  for (const std::vector<FormatRule>* rules : {&rgb_format_rules(), &other_format_rules()}) {
    for (const FormatRule& rule : *rules) {
      // The whole word must match, so a word that differs in a single flag has no rule even if its
      // colours would be the same.
      if (rule.word == word) return rule;
    }
  }
  ADD_FAILURE() << "no rule for format " << word;
  // ADD_FAILURE marks the test as failed but lets it run on, so a valid rule must still be
  // returned; the colours compared after that mean nothing.
  return rgb_format_rules()[0];
}

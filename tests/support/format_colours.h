// What the formats' colours are, written from the format rules for the
// tests, independently of the program's and the stand-in's code, so that a
// fault in the program's palette or conversion shows in every test that
// checks colours. Colours are 0x00RRGGBB.
#pragma once

#include <cstdint>

// Entry `index` of a palette format's palette: native 1-bit white then
// black; native 4-bit the sixteen colours of half and full levels with the
// two greys at 7 and 8; native 8-bit four levels of each primary and then 32
// greys; grey formats the levels from black to white.
uint32_t rule_palette_colour(uint32_t format, int32_t index);

// Inks on white paper, each 0 (none) to 255 (full): each colour ink takes
// away its own component, black takes away all three.
uint32_t rule_printed_colour(const uint8_t cmyk[4]);

// A level of `bits` bits (5 or 6) widened to 8 by repeating its top bits
// below it, so that 0 stays 0 and the top level becomes 255.
uint32_t rule_widened_level(uint32_t level, int32_t bits);

// What an ink stands for at full tint, in process-ink amounts 0 to 65535.
struct InkAmounts {
  uint32_t cyan;
  uint32_t magenta;
  uint32_t yellow;
  uint32_t black;
};

// The eight tints of a separation format's pixel.
constexpr int32_t RULE_SEPARATION_TINTS = 8;

// The inks of a pixel's tints as a page starts: a CMYK pixel's four tints
// (cyan, magenta, yellow, black) each its own process ink at full amount,
// no ink for the others. A view changes them: an ink hidden prints nothing,
// and the one ink shown as grey prints black alone, {0, 0, 0, 65535}.
void rule_process_inks(InkAmounts inks[RULE_SEPARATION_TINTS]);

// The colour that pixel x of a bitmap row in `format` shows: palette
// formats through their palette, 16-bit fields widened, RGB bytes in their
// order past any extra byte; CMYK (at depth 1 the first pixel of a byte in
// its high four bits, cyan highest, each ink none or full) and separation
// pixels printed, each tint adding tint x amount / 65535 of each process
// ink of its entry of `inks`, no ink beyond full.
uint32_t rule_stored_colour(uint32_t format, const uint8_t* row, int32_t x, const InkAmounts* inks);

// The row in memory that holds picture row `row` (counted from the top) of a
// bitmap `height` rows high: bottom row first, whatever the format's row
// order flag says.
int32_t rule_memory_row(int32_t height, int32_t row);

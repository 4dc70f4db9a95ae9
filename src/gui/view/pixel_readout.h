// The readout of one page pixel: what the interpreter's rows hold there, as
// the tooltip beside the cursor shows it. For the CMYK and separation
// formats every ink's tint and their total, in whole percent as ink.h rounds
// them; for the others the colour. Pure; reads the page's rows, so the
// caller holds them (the image lock, for the interpreter's).
#pragma once

#include <cstdint>

#include "image/display_image.h"
#include "image/page.h"

enum : int32_t { READOUT_TEXT_SIZE = 1024 };

struct InkTint {
  int32_t separation;  // index into the page's separations
  uint32_t tint;       // 0 to INK_FULL_TINT
};

// The inks of a pixel in separation order: the four process inks of a CMYK
// format, every used separation of a separation format (hidden ones too: the
// press prints them all), and the sum of their tints.
struct InkReading {
  int32_t count;
  InkTint inks[SEPARATION_COUNT];
  uint32_t total_tints;
};

// Reads the inks of page pixel (x, y), counted from the page's top-left;
// false for a format without inks. (x, y) lies within a page that has rows
// to show.
bool readout_inks(const Page& page, int32_t x, int32_t y, InkReading* reading);

// The tooltip's text for page pixel (x, y): its position on the first line
// ("x 1023, y 877"), its values on the second ("C 12% M 40% Y 0% K 100%
// Orange 35% = 187%", "R 255 G 128 B 0", "Grey 77", "Index 23 = R 0 G 0 B
// 128"). A 16-bit pixel's components are shown as the window expands them to
// 0 to 255. (x, y) lies within a page that has rows to show.
void readout_text(const Page& page, int32_t x, int32_t y, char text[READOUT_TEXT_SIZE]);

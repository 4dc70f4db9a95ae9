/*
 * Reads one pixel of a page and writes it out as text. The position comes first, then the inks;
 * when the format has none, a palette entry or a direct colour takes their place. The pieces go
 * through one bounded buffer whose fill level moves on with each append, so the order of the calls
 * is the order of the text.
 */
#include "gui/view/pixel_readout.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "image/format_word.h"
#include "image/ink.h"
#include "render/page_pixel.h"

namespace {

// The process inks go by their initials, as on a press sheet's colour bar.
struct InkInitial {
  const char* name;
  const char* initial;
};
const InkInitial PROCESS_INITIALS[] = {
    {"Cyan", "C"}, {"Magenta", "M"}, {"Yellow", "Y"}, {"Black", "K"}};

// A text filled piece by piece, cut at its end.
struct TextOut {
  char* text;
  size_t size;
  size_t used;
};

void append(TextOut* out, const char* format, ...) {
  // The last byte is kept for the terminator. The size must be at least 1, as 0 - 1 would wrap to
  // a huge value.
  if (out->used >= out->size - 1) return;
  va_list arguments;
  va_start(arguments, format);
  const int written = vsnprintf(out->text + out->used, out->size - out->used, format, arguments);
  va_end(arguments);
  if (written > 0) out->used += static_cast<size_t>(written);
  // vsnprintf returns the length the whole piece needed, not what fitted: in 1024 bytes, 1020 used
  // and a piece of 10 give 1030, brought back to 1023 so that later appends stop.
  if (out->used > out->size - 1) out->used = out->size - 1;
}

void append_ink_name(TextOut* out, const Separation& separation, int32_t index) {
  for (const InkInitial& process : PROCESS_INITIALS) {
    if (strcmp(separation.name, process.name) == 0) {
      append(out, "%s", process.initial);
      return;
    }
  }
  // An interpreter may leave a separation unnamed: it goes by its plane.
  if (separation.name[0] == '\0') {
    append(out, "Ink %d", index + 1);
  } else {
    append(out, "%s", separation.name);
  }
}

void append_inks(TextOut* out, const Page& page, const InkReading& reading) {
  for (int32_t i = 0; i < reading.count; ++i) {
    const InkTint& ink = reading.inks[i];
    // The reading leaves out unused planes, so `i` may differ from the plane; the name and
    // visibility are looked up by the stored index.
    const Separation& separation = page.separations[ink.separation];
    append_ink_name(out, separation, ink.separation);
    append(out, " %d%%%s ", ink_percent(ink.tint), separation.visible ? "" : " (hidden)");
  }
  // Rounded from the summed tints, so it can differ from the sum of the percents shown.
  append(out, "= %d%%", ink_percent(reading.total_tints));
}

void append_rgb(TextOut* out, uint32_t red, uint32_t green, uint32_t blue) {
  append(out, "R %u G %u B %u", red, green, blue);
}

void append_palette_colour(TextOut* out, const Page& page, const PagePixel& pixel) {
  const uint32_t index = pixel.index;
  // A BGRX entry holds the colour's bytes in memory order: blue first.
  uint8_t bgrx[4];
  memcpy(bgrx, &page.bgrx_palette[index], sizeof bgrx);
  const uint32_t blue = bgrx[0], green = bgrx[1], red = bgrx[2];
  if (page.info.palette == PALETTE_GREY) {
    append(out, "Grey %u", red);
    return;
  }
  append(out, "Index %u = ", index);
  append_rgb(out, red, green, blue);
}

}  // namespace

bool readout_inks(const Page& page, int32_t x, int32_t y, InkReading* reading) {
  const FormatInfo& info = page.info;
  // Tested before the row is read; on false, `*reading` is left untouched.
  if (!page_format_known(page) || info.separations == SEPARATIONS_NONE) return false;
  const PagePixel pixel = page_pixel_read(info.layout, page_row(page, y), x);
  *reading = {};
  for (int32_t plane = 0; plane < pixel.planes; ++plane) {
    if (!page.separations[plane].used) continue;
    // Entries fill from 0 without gaps, each keeping its plane number.
    const uint32_t tint = pixel.tints[plane];
    reading->inks[reading->count++] = {plane, tint};
    reading->total_tints += tint;
  }
  return true;
}

void readout_text(const Page& page, int32_t x, int32_t y, char text[READOUT_TEXT_SIZE]) {
  TextOut out = {text, READOUT_TEXT_SIZE, 0};
  text[0] = '\0';
  append(&out, "x %d, y %d\n", x, y);
  // A page of unknown format gets the position line alone.
  if (!page_format_known(page)) return;
  InkReading reading;
  if (readout_inks(page, x, y, &reading)) {
    append_inks(&out, page, reading);
    return;
  }
  // The direct colours as the row functions convert them, which is how the
  // window shows them.
  const PagePixel pixel = page_pixel_read(page.info.layout, page_row(page, y), x);
  if (page.info.palette != PALETTE_NONE) {
    append_palette_colour(&out, page, pixel);
  } else {
    append_rgb(&out, pixel.colour.red, pixel.colour.green, pixel.colour.blue);
  }
}

#include "gui/view/pixel_readout.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "image/format_word.h"
#include "image/ink.h"
#include "render/convert_row.h"

namespace {

constexpr int32_t PROCESS_INK_COUNT = 4;
// Within a 1-bit CMYK pixel's four bits cyan is the highest.
constexpr uint32_t CMYK1_CYAN_BIT = 8;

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
  if (out->used >= out->size - 1) return;
  va_list arguments;
  va_start(arguments, format);
  const int written = vsnprintf(out->text + out->used, out->size - out->used, format, arguments);
  va_end(arguments);
  if (written > 0) out->used += static_cast<size_t>(written);
  if (out->used > out->size - 1) out->used = out->size - 1;
}

// The four-bit value of pixel x of a row of two pixels a byte.
uint32_t pixel_pair_nibble(const uint8_t* row, int32_t x) {
  return row[x / 2] >> (x % 2 == 0 ? CMYK1_FIRST_PIXEL_SHIFT : CMYK1_SECOND_PIXEL_SHIFT) & 15;
}

uint32_t plane_tint(const uint8_t* row, int32_t layout, int32_t x, int32_t plane) {
  switch (layout) {
    case LAYOUT_CMYK32:
      return row[static_cast<ptrdiff_t>(x) * PROCESS_INK_COUNT + plane];
    case LAYOUT_CMYK4:
      return (pixel_pair_nibble(row, x) & CMYK1_CYAN_BIT >> plane) ? INK_FULL_TINT : 0;
    default:
      return row[static_cast<ptrdiff_t>(x) * SEPARATION_COUNT + plane];
  }
}

uint32_t palette_index(const uint8_t* row, int32_t layout, int32_t x) {
  if (layout == LAYOUT_INDEX1) return row[x / 8] >> (7 - x % 8) & 1;
  if (layout == LAYOUT_INDEX4) return pixel_pair_nibble(row, x);
  return row[x];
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
    const Separation& separation = page.separations[ink.separation];
    append_ink_name(out, separation, ink.separation);
    append(out, " %d%%%s ", ink_percent(ink.tint), separation.visible ? "" : " (hidden)");
  }
  append(out, "= %d%%", ink_percent(reading.total_tints));
}

void append_rgb(TextOut* out, uint32_t red, uint32_t green, uint32_t blue) {
  append(out, "R %u G %u B %u", red, green, blue);
}

void append_palette_colour(TextOut* out, const Page& page, const uint8_t* row, int32_t x) {
  const uint32_t index = palette_index(row, page.info.layout, x);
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

// The direct colour formats' pixel as the row functions convert it, which
// is how the window shows it; every level makes the same pixels, and for one
// pixel the plain loop serves.
void append_direct_colour(TextOut* out, const Page& page, const uint8_t* row, int32_t x) {
  const RowConverter converter = row_converter_choose(page, ROW_BGR24, CONVERT_PLAIN);
  uint8_t bgr[3] = {0, 0, 0};
  row_convert(converter, bgr, row, x, 1);
  append_rgb(out, bgr[2], bgr[1], bgr[0]);
}

}  // namespace

bool readout_inks(const Page& page, int32_t x, int32_t y, InkReading* reading) {
  const FormatInfo& info = page.info;
  if (!page_format_known(page) || info.separations == SEPARATIONS_NONE) return false;
  const int32_t planes =
      info.separations == SEPARATIONS_PROCESS ? PROCESS_INK_COUNT : SEPARATION_COUNT;
  const uint8_t* row = page_row(page, y);
  *reading = {};
  for (int32_t plane = 0; plane < planes; ++plane) {
    if (!page.separations[plane].used) continue;
    const uint32_t tint = plane_tint(row, info.layout, x, plane);
    reading->inks[reading->count++] = {plane, tint};
    reading->total_tints += tint;
  }
  return true;
}

void readout_text(const Page& page, int32_t x, int32_t y, char text[READOUT_TEXT_SIZE]) {
  TextOut out = {text, READOUT_TEXT_SIZE, 0};
  text[0] = '\0';
  append(&out, "x %d, y %d\n", x, y);
  if (!page_format_known(page)) return;
  InkReading reading;
  if (readout_inks(page, x, y, &reading)) {
    append_inks(&out, page, reading);
  } else if (page.info.palette != PALETTE_NONE) {
    append_palette_colour(&out, page, page_row(page, y), x);
  } else {
    append_direct_colour(&out, page, page_row(page, y), x);
  }
}

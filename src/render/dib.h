// The device-independent bitmaps the program describes: the interpreter's
// bitmap as the record holds it, the rows painting hands to GDI and the
// clipboard's block. One function says what each looks like, from the
// format's description.
#pragma once

#include <cstdint>

#include "image/format_word.h"
#include "image/win_types.h"

enum DibPurpose : int32_t {
  DIB_OF_BITMAP,      // the record's header: BI_RGB and the palette size
  DIB_FOR_PAINT,      // with the masks of rows that GDI reads through them
  DIB_FOR_CLIPBOARD,  // a plain DIB of the clipboard's bit count
};

struct DibDescription {
  DibHeader header;
  DibMasks masks;     // follow the header when biCompression is DIB_BI_BITFIELDS
  int64_t row_bytes;  // bytes of a row, whole 32-bit words; -1 above INT32_MAX
};

// A DIB of `width` x `height` pixels of a format for one purpose: a colour
// table of the format's palette size at 8 bits or fewer a pixel, none above.
// An empty description (all 0) gives a DIB of bit count 0 and rows of 0
// bytes: nothing to show.
DibDescription dib_describe(const FormatInfo& format, DibPurpose purpose, int32_t width,
                            int32_t height);

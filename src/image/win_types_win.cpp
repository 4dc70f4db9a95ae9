// The declarations of win_types.h hold against windows.h's: the handles are
// compared by the compiler as both headers declare them, the rest here.
#include <windows.h>

#include <cstddef>
#include <type_traits>

#include "image/win_types.h"

// Fields are compared by offset, size and signedness, not by type, because int32_t and LONG are
// different types of the same layout. Signedness needs its own check: biHeight declared as
// uint32_t would keep its offset and size, yet a height of -1 would read as 4294967295.
#define SAME_FIELD(ours, theirs, field)                                                      \
  static_assert(offsetof(ours, field) == offsetof(theirs, field) &&                          \
                    sizeof(ours::field) == sizeof(theirs::field) &&                          \
                    std::is_signed<decltype(ours::field)>::value ==                          \
                        std::is_signed<decltype(theirs::field)>::value,                      \
                #ours "::" #field " is " #theirs "::" #field)

// The field checks cannot see an extra member after the last one; the equal total size rules that
// out.
static_assert(sizeof(DibHeader) == sizeof(BITMAPINFOHEADER), "a DibHeader is a BITMAPINFOHEADER");
SAME_FIELD(DibHeader, BITMAPINFOHEADER, biSize);
SAME_FIELD(DibHeader, BITMAPINFOHEADER, biWidth);
SAME_FIELD(DibHeader, BITMAPINFOHEADER, biHeight);
SAME_FIELD(DibHeader, BITMAPINFOHEADER, biPlanes);
SAME_FIELD(DibHeader, BITMAPINFOHEADER, biBitCount);
SAME_FIELD(DibHeader, BITMAPINFOHEADER, biCompression);
SAME_FIELD(DibHeader, BITMAPINFOHEADER, biSizeImage);
SAME_FIELD(DibHeader, BITMAPINFOHEADER, biXPelsPerMeter);
SAME_FIELD(DibHeader, BITMAPINFOHEADER, biYPelsPerMeter);
SAME_FIELD(DibHeader, BITMAPINFOHEADER, biClrUsed);
SAME_FIELD(DibHeader, BITMAPINFOHEADER, biClrImportant);

static_assert(sizeof(DibColor) == sizeof(RGBQUAD), "a DibColor is an RGBQUAD");
// All four members are single bytes, so swapping red and blue would leave the size equal; only the
// offsets catch it.
SAME_FIELD(DibColor, RGBQUAD, rgbBlue);
SAME_FIELD(DibColor, RGBQUAD, rgbGreen);
SAME_FIELD(DibColor, RGBQUAD, rgbRed);
SAME_FIELD(DibColor, RGBQUAD, rgbReserved);

// These are values, which no layout check covers.
static_assert(DIB_BI_RGB == BI_RGB && DIB_BI_BITFIELDS == BI_BITFIELDS, "compressions match GDI's");

// The Windows types that the record and the platform-free code share with
// the rest of the program, declared here alike for both builds. No Windows
// header is included, so a file that includes only this one cannot call the
// Windows API on either toolchain. The handles are declared as windows.h
// declares them, so the compiler compares the two wherever both are seen;
// the DIB structures and constants have names of their own, and
// win_types_win.cpp checks them against windows.h in the Windows build.
#pragma once

#include <cstdint>

typedef void* HANDLE;
typedef struct HWND__* HWND;
typedef struct HBRUSH__* HBRUSH;
typedef struct HPALETTE__* HPALETTE;

// A BITMAPINFOHEADER, its fields named as Windows names them.
struct DibHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};

// An RGBQUAD: one entry of a DIB's colour table.
struct DibColor {
  uint8_t rgbBlue;
  uint8_t rgbGreen;
  uint8_t rgbRed;
  uint8_t rgbReserved;
};

// DibHeader::biCompression: Windows' BI_RGB and BI_BITFIELDS.
enum : uint32_t {
  DIB_BI_RGB = 0,
  DIB_BI_BITFIELDS = 3,
};

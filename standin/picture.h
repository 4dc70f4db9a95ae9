// A page read from an image file, kept in a form every output format can be
// made from: 16-bit samples (0 to 65535 whatever the file's maxval), pixels
// top row first, the channels of one pixel side by side.
#pragma once

#include <cstdint>

enum : int32_t {
  PICTURE_GREY = 1,  // one channel, 0 black, 65535 white
  PICTURE_RGB = 2,   // red, green, blue
  PICTURE_CMYK = 3,  // cyan, magenta, yellow, black ink, then up to four spot inks
};

enum : int32_t {
  PICTURE_PROCESS_INKS = 4,
  PICTURE_MAX_INKS = 8,
  PICTURE_MAX_SPOTS = PICTURE_MAX_INKS - PICTURE_PROCESS_INKS,
  PICTURE_NAME_SIZE = 64,
};

// A spot ink: its name and how much of each process ink stands in for it at
// full tint, 0 to 65535.
struct SpotInk {
  char name[PICTURE_NAME_SIZE];
  uint16_t cyan;
  uint16_t magenta;
  uint16_t yellow;
  uint16_t black;
};

struct Picture {
  int32_t width;
  int32_t height;
  int32_t kind;
  int32_t colour_channels;           // 1 grey, 3 RGB, 4 to 8 CMYK with spots
  int32_t has_alpha;                 // a last channel of coverage, 65535 opaque
  int32_t channels;                  // colour channels plus alpha
  SpotInk spots[PICTURE_MAX_SPOTS];  // inks 4 to colour_channels - 1
  uint16_t* samples;                 // width * height * channels, owned
};

// Allocates the samples of an empty picture; returns 0, or -1 when memory is
// short. The caller has checked that the size is reasonable.
int32_t picture_allocate(Picture* picture, int32_t width, int32_t height, int32_t kind,
                         int32_t colour_channels, int32_t has_alpha);

void picture_free(Picture* picture);

// The inks a CMYK picture is printed with, process inks first (each standing
// for itself at full amount) then its spot inks; a grey or RGB picture, which
// is turned into process inks, has the four process inks. Returns the count.
int32_t picture_inks(const Picture* picture, SpotInk inks[PICTURE_MAX_INKS]);

// The first sample of the pixel at column x of row y (0 = top).
const uint16_t* picture_pixel(const Picture* picture, int32_t x, int32_t y);

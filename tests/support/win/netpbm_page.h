// The test's own reading of the page files the stand-in library shows: the
// shipped sample pages and the pages tests write. Binary PGM (maxval 255 or
// 65535), binary PPM (maxval 255) and PAM with the tuple type CMYK (maxval
// 255, spot inks named by "# SEPARATION plane name c m y k" comments).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/format_colours.h"
#include "support/win/window_pixels.h"

struct NetpbmPage {
  int32_t width;
  int32_t height;
  int32_t channels;  // 1 grey, 3 red-green-blue, 4 and more cyan-magenta-yellow-black and spots
  std::vector<InkAmounts> spots;  // channels 4 and up
  std::vector<uint8_t> samples;    // top row first; 16-bit samples taken to the nearest byte

  const uint8_t* pixel(int32_t x, int32_t y) const {
    return &samples[(static_cast<size_t>(y) * width + x) * channels];
  }
  // The colour of a pixel of a red-green-blue page.
  uint32_t rgb(int32_t x, int32_t y) const {
    const uint8_t* sample = pixel(x, y);
    return rgb_pixel(sample[0], sample[1], sample[2]);
  }
};

// Reads the file; false when it is not one of the kinds above.
bool read_netpbm_page(const std::string& path, NetpbmPage* page);

// Writes a binary grey page (PGM) of the given size, its levels varying
// from pixel to pixel; false when the file cannot be written.
bool write_grey_page(const std::string& path, int32_t width, int32_t height);

// The path of a shipped sample page, seen from the bin folder.
std::string sample_page_path(const char* name);

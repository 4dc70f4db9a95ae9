/*
 * Manages the sample storage of a Picture and answers where a pixel lies in it and which inks it
 * prints with. Allocation and release both clear the structure, so a failed or freed picture holds
 * a null sample pointer.
 */
#include "picture.h"

#include <cstdlib>
#include <cstring>

int32_t picture_allocate(Picture* picture, int32_t width, int32_t height, int32_t kind,
                         int32_t colour_channels, int32_t has_alpha) {
  memset(picture, 0, sizeof *picture);
  const int32_t channels = colour_channels + (has_alpha ? 1 : 0);
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height) * channels;
  // The samples are left uninitialised; the caller has to fill them before reading any.
  picture->samples = static_cast<uint16_t*>(malloc(count * sizeof(uint16_t)));
  if (!picture->samples) return -1;
  picture->width = width;
  picture->height = height;
  picture->kind = kind;
  picture->colour_channels = colour_channels;
  picture->has_alpha = has_alpha ? 1 : 0;
  picture->channels = channels;
  return 0;
}

void picture_free(Picture* picture) {
  free(picture->samples);
  memset(picture, 0, sizeof *picture);
}

const uint16_t* picture_pixel(const Picture* picture, int32_t x, int32_t y) {
  // With width 10 and 4 channels, x 3 of row 2 is pixel 23, whose samples start at index 92.
  const size_t index = static_cast<size_t>(y) * static_cast<size_t>(picture->width) + x;
  return picture->samples + index * picture->channels;
}

int32_t picture_inks(const Picture* picture, SpotInk inks[PICTURE_MAX_INKS]) {
  static const SpotInk PROCESS_INKS[PICTURE_PROCESS_INKS] = {
      {"Cyan", 65535, 0, 0, 0},
      {"Magenta", 0, 65535, 0, 0},
      {"Yellow", 0, 0, 65535, 0},
      {"Black", 0, 0, 0, 65535},
  };
  memcpy(inks, PROCESS_INKS, sizeof PROCESS_INKS);
  if (picture->kind != PICTURE_CMYK) return PICTURE_PROCESS_INKS;
  // Needs 4 to 8 colour channels, or the copy would leave the bounds of the spot array.
  const int32_t spots = picture->colour_channels - PICTURE_PROCESS_INKS;
  memcpy(inks + PICTURE_PROCESS_INKS, picture->spots, spots * sizeof(SpotInk));
  return picture->colour_channels;
}

/*
 * Builds an image record whose bitmap already holds a picture: the encoder gives the row size, the
 * record is made to fit, and the rows are encoded into it.
 */
#include "support/win/standin_record.h"

#include <gtest/gtest.h>

#include "image/format_word.h"
#include "interp/image_registry.h"
#include "pixel_encoder.h"
#include "support/win/gdi_record.h"

SizedRecord standin_record_new(const Picture* picture, uint32_t format, int32_t pad) {
  const int32_t raster = encoder_raster(format, picture->width, pad);
  EXPECT_GT(raster, 0) << std::hex << format;
  SizedRecord record = gdi_sized_record_new(format, picture->width, picture->height, raster);
  encode_rows(picture, format, record.bitmap.data, raster, 0, picture->height);
  // The mask leaves just the colour kind, so depth and layout bits do not affect the choice; ink j
  // becomes separation j.
  if ((format & FMT_COLOR_MASK) == FMT_SEPARATION) {
    SpotInk inks[PICTURE_MAX_INKS];
    const int32_t ink_count = picture_inks(picture, inks);
    for (int32_t j = 0; j < ink_count; j++) {
      image_set_separation(record.image, j, inks[j].name, inks[j].cyan, inks[j].magenta,
                           inks[j].yellow, inks[j].black);
    }
  }
  return record;
}

// The platform-free part of describing the interpreter's bitmap each time a
// size call announces its size and format (bitmap_setup_win.h adds the
// palette).
#pragma once

#include <cstdint>

#include "image/display_image.h"

// Every field that image_setup_bitmap sets but `palette`, with the same
// result. The caller replaces the palette afterwards.
int32_t image_describe_bitmap(DisplayImage* image, int32_t width, int32_t height, int32_t raster,
                              uint32_t format, uint8_t* bitmap);

// True when the record has rows to show: a device with a bitmap that the
// last size call described in a supported format, with a size of at least 0
// and a raster that holds a whole row. Painting, the window's view and the
// clipboard all ask here, so a page is copied exactly when the window shows
// it, and a window with nothing to show shows only its background. Reads
// the description, so the GUI thread calls it under the image lock.
bool image_has_rows_to_show(const DisplayImage* image);

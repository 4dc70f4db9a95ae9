// The platform-free part of describing the interpreter's bitmap each time a
// size call announces its size and format (bitmap_setup_win.h adds the
// palette).
#pragma once

#include <cstdint>

#include "image/display_image.h"
#include "image/page.h"

// Every field that image_setup_bitmap sets but `palette`, with the same
// result. The caller replaces the palette afterwards.
int32_t image_describe_bitmap(DisplayImage* image, int32_t width, int32_t height, int32_t raster,
                              uint32_t format, uint8_t* bitmap);

// The record's page as the last size call described it, for every reader:
// its rows are null unless the record has rows to show, that is a device
// with a bitmap in a supported format, with a size of at least 0 and a
// raster that holds a whole row. Painting, the window's view, the readout
// and the clipboard all read this value, so a page is copied exactly when
// the window shows it, and a window with nothing to show shows only its
// background. Reads the description, so the GUI thread makes it under the
// image lock, and reads the page only while it holds the lock.
Page page_of_record(const DisplayImage* image);

// Brings `page`, made by page_of_record before, up to date with the record:
// made again only when a size call has changed the bitmap since, so that the
// format is described once a size call, with the grey view as it is now.
void page_follow_record(Page* page, const DisplayImage* image);


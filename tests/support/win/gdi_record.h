// The GDI level of the tests: a record as the open callback leaves it, and
// one as a size call then leaves it through the Windows set-up, with the
// logical palette of palette formats.
#pragma once

#include <cstdint>

#include "image/display_image.h"
#include "support/sized_record.h"

// Calloc'd, with a test device and its mutex, in no list of open records.
DisplayImage* gdi_record_new();
// Frees the record with what the open and size calls gave it: its mutex
// and its palette.
void gdi_record_free(DisplayImage* image);

// sized_record_new through image_setup_bitmap, on a record of gdi_record_new.
SizedRecord gdi_sized_record_new(uint32_t format, int32_t width, int32_t height, int32_t raster = 0);
void gdi_sized_record_free(SizedRecord* record);

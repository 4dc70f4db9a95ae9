// A page as the stand-in library hands it to the program, without a run:
// its rows laid out by the stand-in's own encoder in a format, and the
// record the size call and the separation calls leave.
#pragma once

#include <cstdint>

#include "picture.h"
#include "support/sized_record.h"

// The picture encoded in `format` with `pad` bytes after each row, over a
// record of gdi_sized_record_new; a separation format gets the picture's
// inks as the stand-in sends them. Free with gdi_sized_record_free.
SizedRecord standin_record_new(const Picture* picture, uint32_t format, int32_t pad);

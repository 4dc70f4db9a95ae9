// Reads one picture in a Netpbm format of our own reading: PBM, PGM and PPM,
// plain (P1 to P3) and raw (P4 to P6), and PAM (P7) with the tuple types
// BLACKANDWHITE, GRAYSCALE, GRAYSCALE_ALPHA, RGB, RGB_ALPHA and CMYK.
//
// A CMYK PAM has DEPTH 4 (cyan, magenta, yellow, black) or 5 to 8: planes 4
// and up are spot inks, each named by one header comment
//   # SEPARATION <plane> <name> <cyan> <magenta> <yellow> <black>
// giving the plane number (4 to DEPTH - 1), a name of 1 to 63 characters
// without blanks, and the process-ink amounts (0 to 65535) that stand in for
// the spot ink at full tint. Other comments are ignored.
//
// Every header field, the picture size and every sample is checked; a file
// holds exactly one picture, and nothing may follow it but white space after
// a plain raster.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture.h"

enum : int64_t {
  PNM_MAX_SIDE = 65535,         // pixels along either side
  PNM_MAX_PIXELS = 1 << 25,     // width * height
  PNM_MAX_FILE_SIZE = 1 << 30,  // bytes read from a file
};

// Parses `size` bytes. Returns 0 with `picture` filled (the caller frees it
// with picture_free), or -1 with `picture` empty and the reason in `message`.
int32_t pnm_parse(const uint8_t* data, size_t size, Picture* picture, char* message,
                  size_t message_size);

// Reads the file at `path` whole and parses it; a file that cannot be read
// gives -1 and a reason, as a bad one does.
int32_t pnm_read_file(const char* path, Picture* picture, char* message, size_t message_size);

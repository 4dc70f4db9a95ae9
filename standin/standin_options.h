// The stand-in's reading of its command line. Arguments that begin with '-'
// are options; those it does not know (the interpreter's own, such as
// -dNOPAUSE or -dDisplayResolution=96) are ignored, except that an unknown
// option beginning with -dStandin is refused, so a mistyped one is noticed.
// Every other non-empty argument names a picture file.
//   -dDisplayFormat=N        the format word the program asks for
//   -dStandinFormat=N        render in this format word instead
//   -dStandinBandDelay=MS    pause after each band (0 to 10000 ms; 0)
//   -dStandinBandGate=NAME   wait for the named event before each band
//   -dStandinBandHeight=ROWS rows per band (1 to 65535; 64)
//   -dStandinRasterPad=BYTES extra bytes at the end of each row (0 to 4096; 0)
//   -dStandinTrace           also open a trace device
//   -dStandinJob             show every page on one device, as one job
//   -dStandinPageFormats=N,N... render the session's first pages in these
//                            format words, one each (up to 16), the rest in
//                            the run's
//   -dStandinCommands        read commands from standard input after the files
// Numbers are decimal, or hexadecimal after 0x.
#pragma once

#include <cstddef>
#include <cstdint>

#include "test_hooks.h"

enum : int32_t { STANDIN_MOST_PAGE_FORMATS = 16 };

struct StandinOptions {
  uint32_t format;  // the format pages are rendered in
  int32_t band_delay_ms;
  int32_t band_height;
  int32_t raster_pad;
  char band_gate[BAND_GATE_NAME_SIZE];  // empty for none
  int32_t trace;
  int32_t commands;
  int32_t job;
  uint32_t page_formats[STANDIN_MOST_PAGE_FORMATS];
  int32_t page_format_count;
  int32_t file_count;
  const char** files;  // borrowed from the argument vector; the array is owned
};

enum : uint32_t {
  // Rendered in when the program names no format.
  STANDIN_DEFAULT_FORMAT = 0x20804,
};

// Reads argv[1] to argv[argc - 1]. Returns 0, or -1 with the reason in
// `message` for a bad value, a format the program cannot show or an unknown
// -dStandin option. Free with standin_options_free in either case.
int32_t standin_options_parse(int32_t argc, char** argv, StandinOptions* options, char* message,
                              size_t message_size);

void standin_options_free(StandinOptions* options);

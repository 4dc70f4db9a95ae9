// One run of the stand-in interpreter: the pages named on the command line,
// then, when there are none or -dStandinCommands asks for it, the commands
// read from an input stream, up to `quit` or the end of the input. Pages
// stay on their devices until the session is finished.
//
// Results: 0; TVAPI_FATAL when the options are bad or a file named on the
// command line cannot be shown (the files after it are not read, and no
// commands); TVAPI_QUIT after `quit`. A file run by a command that cannot be
// shown, or an unknown command, only gets its message. Messages go to
// standard error.
#pragma once

#include <cstdint>
#include <cstdio>

#include "display_device.h"
#include "standin_options.h"

struct Session {
  DeviceHost host;
  RenderSettings settings;
  int32_t trace_open;
  PageDevice* pages;  // newest last
  // With -dStandinJob every page goes to one device, the first of `pages`.
  int32_t job;
  int32_t pages_shown;
  uint32_t page_formats[STANDIN_MOST_PAGE_FORMATS];
  int32_t page_format_count;
};

void session_start(Session* session, const DisplayCallbackTable* callbacks, void* handle);

int32_t session_run(Session* session, int32_t argc, char** argv, FILE* commands);

// Closes the pages in the order they were opened, then the trace device.
void session_finish(Session* session);

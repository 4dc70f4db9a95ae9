/*
 * Drives a run from its arguments to closed pages. session_run copies the parsed options into the
 * Session, shows the listed files in order and then may pass the stream to read_commands, whose
 * run commands reach the same show_file. From there a parsed picture goes to show_picture, which
 * picks the device and counts the page. session_start must come first, because the page list and
 * counters are read before anything else sets them; session_finish empties the list.
 */
#include "session.h"

#include <cstdlib>
#include <cstring>

#include "command_reader.h"
#include "pnm_parser.h"

namespace {

enum : int32_t { MESSAGE_SIZE = 256 };

void append_page(Session* session, PageDevice* device) {
  // `end` addresses the link to fill, so an empty list needs no case of its own.
  PageDevice** end = &session->pages;
  while (*end) end = &(*end)->next;
  *end = device;
}

// The page on a device of its own, or on the job's one device once it is
// open; 0, or -1 with the reason in `message`.
int32_t show_picture(Session* session, const Picture* picture, char* message) {
  // A copy, so that one page's format does not carry over to later pages.
  RenderSettings settings = session->settings;
  // With two page formats, pages 0 and 1 take them and page 2 keeps the run's. A page that fails
  // is not counted, so the next one gets its format.
  if (session->pages_shown < session->page_format_count)
    settings.format = session->page_formats[session->pages_shown];
  if (session->job && session->pages) {
    if (device_show_next_page(&session->host, session->pages, picture, &settings, message,
                              MESSAGE_SIZE) < 0)
      return -1;
  } else {
    PageDevice* device =
        device_show_page(&session->host, picture, &settings, message, MESSAGE_SIZE);
    if (!device) return -1;
    append_page(session, device);
  }
  ++session->pages_shown;
  return 0;
}

// Reads the file and shows it as a page; 0, or -1 after a message.
int32_t show_file(Session* session, const char* path) {
  char message[MESSAGE_SIZE];
  Picture picture;
  if (pnm_read_file(path, &picture, message, sizeof message) < 0) {
    fprintf(stderr, "standin: %s: %s\n", path, message);
    return -1;
  }
  const int32_t shown = show_picture(session, &picture, message);
  // Freed before the result is tested, so both outcomes release the samples.
  picture_free(&picture);
  if (shown < 0) {
    fprintf(stderr, "standin: %s: %s\n", path, message);
    return -1;
  }
  if (session->trace_open) device_sync_trace(&session->host);
  return 0;
}

// Carries out the commands of one line; true after quit.
bool run_line(Session* session, const char* line) {
  size_t position = 0;
  Command command;
  for (;;) {
    command_next(line, &position, &command);
    switch (command.kind) {
      case COMMAND_END:
        return false;
      case COMMAND_QUIT:
        return true;
      case COMMAND_RUN:
        // The result is dropped on purpose of the loop: after a failed file the line's next
        // command still runs.
        show_file(session, command.path);
        break;
      case COMMAND_UNKNOWN:
        fprintf(stderr, "standin: unknown command %s, skipped\n", command.path);
        break;
      default:
        fprintf(stderr, "standin: %s; the rest of the line is skipped\n", command.path);
        return false;
    }
  }
}

int32_t read_commands(Session* session, FILE* commands) {
  // command_read_line is given no size, so the buffer must have COMMAND_LINE_SIZE bytes.
  char* line = static_cast<char*>(malloc(COMMAND_LINE_SIZE));
  if (!line) {
    fputs("standin: not enough memory to read commands\n", stderr);
    return TVAPI_FATAL;
  }
  int32_t result = TVAPI_OK;
  int32_t read;
  while ((read = command_read_line(commands, line)) != 0) {
    if (read < 0) {
      fprintf(stderr, "standin: a command line is longer than %d characters, skipped\n",
              COMMAND_LINE_SIZE - 1);
    } else if (run_line(session, line)) {
      result = TVAPI_QUIT;
      break;
    }
  }
  free(line);
  return result;
}

}  // namespace

void session_start(Session* session, const DisplayCallbackTable* callbacks, void* handle) {
  memset(session, 0, sizeof *session);
  session->host.callbacks = callbacks;
  session->host.handle = handle;
}

int32_t session_run(Session* session, int32_t argc, char** argv, FILE* commands) {
  char message[MESSAGE_SIZE];
  StandinOptions options;
  if (standin_options_parse(argc, argv, &options, message, sizeof message) < 0) {
    fprintf(stderr, "standin: %s\n", message);
    standin_options_free(&options);
    return TVAPI_FATAL;
  }
  session->settings = {options.format, options.band_height, options.band_delay_ms,
                       options.raster_pad};
  // Must follow the assignment above, which replaces the whole struct and so clears the gate name.
  memcpy(session->settings.band_gate, options.band_gate, sizeof session->settings.band_gate);
  session->job = options.job;
  session->page_format_count = options.page_format_count;
  memcpy(session->page_formats, options.page_formats, sizeof session->page_formats);
  // The flag keeps a second run on the same session from opening another trace device.
  if (options.trace && !session->trace_open) {
    device_open_trace(&session->host);
    session->trace_open = 1;
  }
  int32_t result = TVAPI_OK;
  for (int32_t i = 0; i < options.file_count && result == TVAPI_OK; ++i) {
    if (show_file(session, options.files[i]) < 0) result = TVAPI_FATAL;
  }
  if (result == TVAPI_OK && (options.file_count == 0 || options.commands))
    result = read_commands(session, commands);
  standin_options_free(&options);
  return result;
}

void session_finish(Session* session) {
  while (session->pages) {
    // Read before the close, so the walk never touches a closed device.
    PageDevice* next = session->pages->next;
    device_close_page(&session->host, session->pages);
    session->pages = next;
  }
  if (session->trace_open) device_close_trace(&session->host);
  session->trace_open = 0;
}

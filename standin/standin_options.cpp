/*
 * Turns the argument vector into a StandinOptions in two stages. The parse loop sends arguments
 * beginning with '-' to read_option, which stores flags, the gate name and page formats directly
 * but parks single numbers in a NumberValues; other non-empty arguments join the file list.
 * take_values then settles the numbers once all arguments are read, so the order of different
 * options does not matter. The first error ends the parse with its reason in the message buffer.
 */
#include "standin_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pixel_encoder.h"

namespace {

// The numeric options as read, -1 where not given.
struct NumberValues {
  int64_t display_format;
  int64_t standin_format;
  int64_t band_delay_ms;
  int64_t band_height;
  int64_t raster_pad;
};

// One row of the table below: the limits are inclusive, and `value` is a member pointer saying
// which NumberValues field receives the number.
struct NumberOption {
  const char* prefix;
  int64_t lowest;
  int64_t highest;
  int64_t NumberValues::*value;
};

// The '=' belongs to each prefix, so an option given without it matches no row. The upper limits
// also keep the narrowing casts in take_values lossless.
constexpr NumberOption NUMBER_OPTIONS[] = {
    {"-dDisplayFormat=", 0, UINT32_MAX, &NumberValues::display_format},
    {"-dStandinFormat=", 0, UINT32_MAX, &NumberValues::standin_format},
    {"-dStandinBandDelay=", 0, 10000, &NumberValues::band_delay_ms},
    {"-dStandinBandHeight=", 1, 65535, &NumberValues::band_height},
    {"-dStandinRasterPad=", 0, 4096, &NumberValues::raster_pad},
};

constexpr int32_t DEFAULT_BAND_HEIGHT = 64;
constexpr char BAND_GATE_PREFIX[] = "-dStandinBandGate=";
constexpr char PAGE_FORMATS_PREFIX[] = "-dStandinPageFormats=";

bool starts_with(const char* text, const char* prefix) {
  return strncmp(text, prefix, strlen(prefix)) == 0;
}

int32_t read_number(const char* text, const NumberOption& option, NumberValues* values,
                    char* message, size_t message_size) {
  char* end;
  errno = 0;
  const unsigned long long number = strtoull(text, &end, 0);
  // strtoull would accept leading spaces or a sign, so the first character must be a digit, which
  // also refuses an empty value. `*end` catches trailing text as in 12x, and errno a number too
  // large for the type.
  if (*text < '0' || *text > '9' || *end != '\0' || errno != 0 ||
      number < static_cast<unsigned long long>(option.lowest) ||
      number > static_cast<unsigned long long>(option.highest)) {
    snprintf(message, message_size, "%s needs a number from %lld to %lld", option.prefix,
             static_cast<long long>(option.lowest), static_cast<long long>(option.highest));
    return -1;
  }
  values->*option.value = static_cast<int64_t>(number);
  return 0;
}

int32_t read_gate_name(const char* name, StandinOptions* options, char* message,
                       size_t message_size) {
  // The terminator needs a place too: with 64 bytes of room, 63 characters pass and 64 are
  // refused.
  const size_t length = strlen(name);
  if (length == 0 || length >= sizeof options->band_gate) {
    snprintf(message, message_size, "%s needs a name of 1 to %d characters", BAND_GATE_PREFIX,
             BAND_GATE_NAME_SIZE - 1);
    return -1;
  }
  memcpy(options->band_gate, name, length + 1);
  return 0;
}

// The encoder decides: a negative raster means that it cannot produce the format.
bool showable(uint32_t format) { return encoder_raster(format, 1, 0) >= 0; }

// A comma-separated list of format words, each one the program can show.
int32_t read_page_formats(const char* list, StandinOptions* options, char* message,
                          size_t message_size) {
  // Starting from zero makes a repeated option replace the earlier list instead of adding to it.
  options->page_format_count = 0;
  const char* cursor = list;
  for (;;) {
    char* end;
    errno = 0;
    const unsigned long long format = strtoull(cursor, &end, 0);
    // The range is tested before the cast to 32 bits; otherwise 0x100020804 would be cut to
    // 0x20804 and taken for that format.
    const bool number = *cursor >= '0' && *cursor <= '9' && errno == 0 && format <= UINT32_MAX;
    // The count is tested before the store below, so a seventeenth format is refused rather than
    // written past the array.
    if (!number || (*end != ',' && *end != '\0') ||
        options->page_format_count == STANDIN_MOST_PAGE_FORMATS ||
        !showable(static_cast<uint32_t>(format))) {
      snprintf(message, message_size, "%s needs up to %d formats the program can show",
               PAGE_FORMATS_PREFIX, STANDIN_MOST_PAGE_FORMATS);
      return -1;
    }
    options->page_formats[options->page_format_count++] = static_cast<uint32_t>(format);
    if (*end == '\0') return 0;
    // Another number must follow a comma: after a trailing one the cursor stands on the
    // terminator, which fails the digit test.
    cursor = end + 1;
  }
}

int32_t read_option(const char* argument, StandinOptions* options, NumberValues* values,
                    char* message, size_t message_size) {
  for (const NumberOption& option : NUMBER_OPTIONS) {
    if (starts_with(argument, option.prefix))
      return read_number(argument + strlen(option.prefix), option, values, message, message_size);
  }
  if (starts_with(argument, BAND_GATE_PREFIX))
    return read_gate_name(argument + strlen(BAND_GATE_PREFIX), options, message, message_size);
  if (starts_with(argument, PAGE_FORMATS_PREFIX))
    return read_page_formats(argument + strlen(PAGE_FORMATS_PREFIX), options, message,
                             message_size);
  if (strcmp(argument, "-dStandinTrace") == 0) {
    options->trace = 1;
  } else if (strcmp(argument, "-dStandinCommands") == 0) {
    options->commands = 1;
  } else if (strcmp(argument, "-dStandinJob") == 0) {
    options->job = 1;
  } else if (starts_with(argument, "-dStandin")) {
    // This test has to stay last, since the known -dStandin options match it as well.
    snprintf(message, message_size, "unknown option %s", argument);
    return -1;
  }
  return 0;
}

int32_t take_values(const NumberValues* values, StandinOptions* options, char* message,
                    size_t message_size) {
  const int64_t format = values->standin_format >= 0   ? values->standin_format
                         : values->display_format >= 0 ? values->display_format
                                                       : int64_t{STANDIN_DEFAULT_FORMAT};
  options->format = static_cast<uint32_t>(format);
  if (values->band_delay_ms >= 0)
    options->band_delay_ms = static_cast<int32_t>(values->band_delay_ms);
  if (values->band_height >= 0) options->band_height = static_cast<int32_t>(values->band_height);
  if (values->raster_pad >= 0) options->raster_pad = static_cast<int32_t>(values->raster_pad);
  if (showable(options->format)) return 0;
  snprintf(message, message_size, "format %u is not one the program can show", options->format);
  return -1;
}

}  // namespace

int32_t standin_options_parse(int32_t argc, char** argv, StandinOptions* options, char* message,
                              size_t message_size) {
  // Clearing first leaves `files` null if the allocation fails, so standin_options_free can be
  // called after any outcome.
  memset(options, 0, sizeof *options);
  options->band_height = DEFAULT_BAND_HEIGHT;
  // At most argc - 1 arguments are files, so argc entries suffice. The minimum of one avoids
  // malloc(0), which may return null and look like a lack of memory.
  options->files = static_cast<const char**>(malloc(sizeof(char*) * (argc > 0 ? argc : 1)));
  if (!options->files) {
    snprintf(message, message_size, "not enough memory for the arguments");
    return -1;
  }
  NumberValues values = {-1, -1, -1, -1, -1};
  for (int32_t i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (argument[0] == '-') {
      if (read_option(argument, options, &values, message, message_size) < 0) return -1;
    } else if (argument[0] != '\0') {
      options->files[options->file_count++] = argument;
    }
  }
  return take_values(&values, options, message, message_size);
}

void standin_options_free(StandinOptions* options) {
  free(options->files);
  // Cleared so that a second call frees only a null pointer.
  options->files = nullptr;
  options->file_count = 0;
}

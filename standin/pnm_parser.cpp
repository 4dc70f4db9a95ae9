/*
 * Parses Netpbm data, P1 to P7, into a Picture of 16-bit samples. pnm_parse reads the magic digit,
 * then a PAM or a classic header into a Header, checks the sizes, and lets read_raster allocate
 * the picture and fill it. A Parser carries the read position through all of these steps, and a
 * failing step writes its reason through fail and returns -1. The order matters: the size
 * arithmetic and the allocation rely on limits that the header checks have already enforced.
 * pnm_read_file loads a file into memory and passes it to pnm_parse.
 */
#include "pnm_parser.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Parser {
  const uint8_t* data;
  size_t size;
  // Stays at or below size, which remaining relies on for its unsigned subtraction.
  size_t position;
  char* message;
  size_t message_size;
};

// What the header says, before any sample is read.
struct Header {
  int32_t magic;  // the digit after 'P'
  // The numbers are 64 bits wide so that products of them can be checked against limits, and so
  // that -1 can mark a PAM field not yet given.
  int64_t width;
  int64_t height;
  int64_t depth;
  int64_t maxval;
  int32_t kind;
  int32_t has_alpha;
  // Indexed by plane minus 4, like spots; set once a SEPARATION comment for that plane has been
  // read.
  int32_t spot_named[PICTURE_MAX_SPOTS];
  SpotInk spots[PICTURE_MAX_SPOTS];
};

// Numbers in a header are read up to this value, so that an absurd size is
// reported as too large instead of overflowing.
constexpr int64_t NUMBER_LIMIT = INT32_MAX;

// Returns -1 so that a caller can report and leave in one statement.
int32_t fail(Parser* parser, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(parser->message, parser->message_size, format, arguments);
  va_end(arguments);
  return -1;
}

bool is_blank(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool at_end(const Parser* parser) { return parser->position >= parser->size; }
// The caller must have ruled out the end of the data first.
uint8_t current(const Parser* parser) { return parser->data[parser->position]; }

size_t remaining(const Parser* parser) { return parser->size - parser->position; }

// Reads decimal digits at the current position; false when there are none or
// the number exceeds `limit`.
bool read_digits(Parser* parser, int64_t limit, int64_t* value) {
  if (at_end(parser) || !is_digit(current(parser))) return false;
  int64_t number = 0;
  while (!at_end(parser) && is_digit(current(parser))) {
    number = number * 10 + (current(parser) - '0');
    // Testing after each digit stops a long run of digits before it can overflow. On failure the
    // value is not written and the position stays on the digit that broke the limit.
    if (number > limit) return false;
    ++parser->position;
  }
  *value = number;
  return true;
}

// --- PBM, PGM and PPM headers ---------------------------------------------

void skip_blanks_and_comments(Parser* parser) {
  while (!at_end(parser)) {
    const uint8_t c = current(parser);
    if (is_blank(c)) {
      ++parser->position;
    } else if (c == '#') {
      // Stops on the line end itself, which the outer loop then skips as a blank.
      while (!at_end(parser) && current(parser) != '\n' && current(parser) != '\r')
        ++parser->position;
    } else {
      return;
    }
  }
}

int32_t read_header_number(Parser* parser, const char* field, int64_t* value) {
  skip_blanks_and_comments(parser);
  if (at_end(parser)) return fail(parser, "header ends before the %s", field);
  if (!is_digit(current(parser))) return fail(parser, "%s is not a number", field);
  if (!read_digits(parser, NUMBER_LIMIT, value)) return fail(parser, "%s is too large", field);
  // Refuses a number with text attached, such as 12x. Running into the end of the data is allowed
  // here, because the next header step reports it.
  if (!at_end(parser) && !is_blank(current(parser)) && current(parser) != '#')
    return fail(parser, "%s is not a number", field);
  return 0;
}

int32_t read_netpbm_header(Parser* parser, Header* header) {
  const bool bitmap = header->magic == 1 || header->magic == 4;
  const bool colour = header->magic == 3 || header->magic == 6;
  if (read_header_number(parser, "width", &header->width) < 0) return -1;
  if (read_header_number(parser, "height", &header->height) < 0) return -1;
  // Bitmap formats carry no maxval; 1 lets them pass the range test in check_size.
  header->maxval = 1;
  if (!bitmap && read_header_number(parser, "maxval", &header->maxval) < 0) return -1;
  header->depth = colour ? 3 : 1;
  header->kind = colour ? PICTURE_RGB : PICTURE_GREY;
  // One blank character separates the header from the raster.
  if (at_end(parser) || !is_blank(current(parser)))
    return fail(parser, "header ends without a blank before the raster");
  // Exactly one blank is skipped, since the first raw sample may itself have the value of a blank,
  // such as 10 or 32.
  ++parser->position;
  return 0;
}

// --- PAM headers -----------------------------------------------------------

struct TupleType {
  const char* name;
  int32_t kind;
  int32_t has_alpha;
  // The depth limits count the alpha channel, so RGB_ALPHA needs 4.
  int64_t min_depth;
  int64_t max_depth;
};

// CMYK is the one type with a range of depths; the planes beyond the fourth are its spot inks.
constexpr TupleType TUPLE_TYPES[] = {
    {"BLACKANDWHITE", PICTURE_GREY, 0, 1, 1},
    {"GRAYSCALE", PICTURE_GREY, 0, 1, 1},
    {"GRAYSCALE_ALPHA", PICTURE_GREY, 1, 2, 2},
    {"RGB", PICTURE_RGB, 0, 3, 3},
    {"RGB_ALPHA", PICTURE_RGB, 1, 4, 4},
    {"CMYK", PICTURE_CMYK, 0, PICTURE_PROCESS_INKS, PICTURE_MAX_INKS},
};

// One line of a PAM header, without its line end.
struct Line {
  // Points into the file data and has no terminator, so reads are bounded by length.
  const char* text;
  size_t length;
  size_t position;
};

void skip_line_blanks(Line* line) {
  while (line->position < line->length && is_blank(line->text[line->position])) ++line->position;
}

// The next blank-separated word; its length is 0 at the end of the line.
size_t next_word(Line* line, const char** word) {
  skip_line_blanks(line);
  *word = line->text + line->position;
  size_t length = 0;
  while (line->position < line->length && !is_blank(line->text[line->position])) {
    ++line->position;
    ++length;
  }
  return length;
}

bool word_is(const char* word, size_t length, const char* expected) {
  // Comparing the lengths first keeps RGB from matching RGB_ALPHA and keeps memcmp inside the
  // word.
  return length == strlen(expected) && memcmp(word, expected, length) == 0;
}

// A whole word that is a decimal number no greater than `limit`.
bool word_number(const char* word, size_t length, int64_t limit, int64_t* value) {
  // An empty word means the line ended early, so a missing number is refused like a malformed one.
  if (length == 0) return false;
  int64_t number = 0;
  for (size_t i = 0; i < length; ++i) {
    if (!is_digit(static_cast<uint8_t>(word[i]))) return false;
    number = number * 10 + (word[i] - '0');
    if (number > limit) return false;
  }
  *value = number;
  return true;
}

bool line_is_finished(Line* line) {
  // Carriage returns count as blanks, so a header line ending in CR LF still counts as finished.
  skip_line_blanks(line);
  return line->position == line->length;
}

// Reads a plane, a name and four ink amounts. After the keyword, "5 Orange 0 32768 65535 0" fills
// spot 1 with no cyan, half magenta, full yellow and no black.
int32_t read_separation_comment(Parser* parser, Line* line, Header* header) {
  const char* word;
  size_t length = next_word(line, &word);
  int64_t plane;
  if (!word_number(word, length, NUMBER_LIMIT, &plane) || plane < PICTURE_PROCESS_INKS ||
      plane >= PICTURE_MAX_INKS)
    return fail(parser, "SEPARATION comment needs a plane from 4 to 7");
  const int32_t spot = static_cast<int32_t>(plane) - PICTURE_PROCESS_INKS;
  if (header->spot_named[spot])
    return fail(parser, "plane %d is named twice", static_cast<int>(plane));
  length = next_word(line, &word);
  // The upper limit leaves room for the terminator. Words end at blanks, so a name cannot contain
  // one.
  if (length == 0 || length >= PICTURE_NAME_SIZE)
    return fail(parser, "SEPARATION comment needs a name of 1 to 63 characters");
  SpotInk* ink = &header->spots[spot];
  memcpy(ink->name, word, length);
  ink->name[length] = '\0';
  uint16_t* amounts[] = {&ink->cyan, &ink->magenta, &ink->yellow, &ink->black};
  for (uint16_t* amount : amounts) {
    int64_t value;
    length = next_word(line, &word);
    if (!word_number(word, length, 65535, &value))
      return fail(parser, "SEPARATION comment needs four amounts from 0 to 65535");
    *amount = static_cast<uint16_t>(value);
  }
  if (!line_is_finished(line)) return fail(parser, "SEPARATION comment has text after its amounts");
  // DEPTH may come later in the header, so whether the plane exists is left to check_pam_fields.
  header->spot_named[spot] = 1;
  return 0;
}

// Reads "KEYWORD number" for one of the four numeric fields.
int32_t read_pam_number(Parser* parser, Line* line, const char* field, int64_t* value) {
  // A field starts at -1, so 0 counts as given; check_size is what refuses a width of 0.
  if (*value >= 0) return fail(parser, "%s given twice", field);
  const char* word;
  const size_t length = next_word(line, &word);
  if (!word_number(word, length, NUMBER_LIMIT, value)) {
    *value = -1;
    return fail(parser, "%s is not a number or too large", field);
  }
  if (!line_is_finished(line)) return fail(parser, "%s has text after its value", field);
  return 0;
}

int32_t read_tuple_type(Parser* parser, Line* line, const TupleType** type) {
  if (*type) return fail(parser, "TUPLTYPE given twice");
  const char* word;
  const size_t length = next_word(line, &word);
  for (const TupleType& candidate : TUPLE_TYPES) {
    // The table has static storage, so the pointer stays valid after the return.
    if (word_is(word, length, candidate.name)) *type = &candidate;
  }
  // An unknown or absent name matches no entry and leaves the type null.
  if (!*type || !line_is_finished(line)) return fail(parser, "unknown TUPLTYPE");
  return 0;
}

// Reads one header line; sets `ended` at ENDHDR.
int32_t read_pam_line(Parser* parser, Line* line, Header* header, const TupleType** type,
                      bool* ended) {
  const char* word;
  const size_t length = next_word(line, &word);
  if (length == 0) return 0;
  if (word[0] == '#') {
    const char* keyword = word + 1;
    size_t keyword_length = length - 1;
    // Accepts the keyword both joined to the hash and separated from it by blanks.
    if (keyword_length == 0) keyword_length = next_word(line, &keyword);
    if (word_is(keyword, keyword_length, "SEPARATION"))
      return read_separation_comment(parser, line, header);
    // Any other comment is ignored, whatever it holds.
    return 0;
  }
  if (word_is(word, length, "WIDTH")) return read_pam_number(parser, line, "WIDTH", &header->width);
  if (word_is(word, length, "HEIGHT"))
    return read_pam_number(parser, line, "HEIGHT", &header->height);
  if (word_is(word, length, "DEPTH")) return read_pam_number(parser, line, "DEPTH", &header->depth);
  if (word_is(word, length, "MAXVAL"))
    return read_pam_number(parser, line, "MAXVAL", &header->maxval);
  if (word_is(word, length, "TUPLTYPE")) return read_tuple_type(parser, line, type);
  if (word_is(word, length, "ENDHDR")) {
    *ended = true;
    return line_is_finished(line) ? 0 : fail(parser, "ENDHDR has text after it");
  }
  return fail(parser, "unknown header field");
}

int32_t check_pam_fields(Parser* parser, Header* header, const TupleType* type) {
  const char* names[] = {"WIDTH", "HEIGHT", "DEPTH", "MAXVAL"};
  const int64_t values[] = {header->width, header->height, header->depth, header->maxval};
  for (int32_t i = 0; i < 4; ++i) {
    // Still negative means that no line set the field.
    if (values[i] < 0) return fail(parser, "%s missing", names[i]);
  }
  if (!type) return fail(parser, "TUPLTYPE missing");
  // This also bounds the depth to 1 to 8 before it is used in sizes and narrowed to 32 bits.
  if (header->depth < type->min_depth || header->depth > type->max_depth)
    return fail(parser, "DEPTH does not fit TUPLTYPE %s", type->name);
  if (strcmp(type->name, "BLACKANDWHITE") == 0 && header->maxval != 1)
    return fail(parser, "BLACKANDWHITE needs MAXVAL 1");
  header->kind = type->kind;
  header->has_alpha = type->has_alpha;
  for (int32_t spot = 0; spot < PICTURE_MAX_SPOTS; ++spot) {
    // With CMYK and DEPTH 6, planes 4 and 5 must be named and a comment for 6 or 7 is refused. The
    // other types have at most 4 channels, so for them any SEPARATION comment is an error.
    const bool plane_exists = PICTURE_PROCESS_INKS + spot < header->depth;
    if (plane_exists && type->kind == PICTURE_CMYK && !header->spot_named[spot])
      return fail(parser, "plane %d has no SEPARATION comment", PICTURE_PROCESS_INKS + spot);
    if (!plane_exists && header->spot_named[spot])
      return fail(parser, "SEPARATION comment for plane %d, which is not there",
                  PICTURE_PROCESS_INKS + spot);
  }
  return 0;
}

int32_t read_pam_header(Parser* parser, Header* header) {
  if (at_end(parser) || current(parser) != '\n')
    return fail(parser, "P7 is not followed by a line end");
  ++parser->position;
  // Marks the four fields as not given, for read_pam_number and check_pam_fields.
  header->width = header->height = header->depth = header->maxval = -1;
  const TupleType* type = nullptr;
  bool ended = false;
  while (!ended) {
    // The search is bounded by the remaining bytes, so a header without a last line end fails
    // instead of reading past the data.
    const void* line_end = memchr(parser->data + parser->position, '\n', remaining(parser));
    if (!line_end) return fail(parser, "header ends without ENDHDR");
    const size_t end = static_cast<const uint8_t*>(line_end) - parser->data;
    Line line = {reinterpret_cast<const char*>(parser->data + parser->position),
                 end - parser->position, 0};
    // Moves past the line end before the line is parsed, so after ENDHDR the position is already
    // at the first raster byte.
    parser->position = end + 1;
    if (read_pam_line(parser, &line, header, &type, &ended) < 0) return -1;
  }
  return check_pam_fields(parser, header, type);
}

// --- Sizes and samples -------------------------------------------------------

int32_t check_size(Parser* parser, const Header* header) {
  if (header->width < 1 || header->width > PNM_MAX_SIDE)
    return fail(parser, "width must be 1 to %d", static_cast<int>(PNM_MAX_SIDE));
  if (header->height < 1 || header->height > PNM_MAX_SIDE)
    return fail(parser, "height must be 1 to %d", static_cast<int>(PNM_MAX_SIDE));
  // Both sides are limited by now, and the 64-bit product cannot overflow.
  if (header->width * header->height > PNM_MAX_PIXELS)
    return fail(parser, "picture has more than %d pixels", static_cast<int>(PNM_MAX_PIXELS));
  // Refusing 0 also protects the division in scale_sample.
  if (header->maxval < 1 || header->maxval > 65535)
    return fail(parser, "maxval must be 1 to 65535");
  return 0;
}

// The fewest bytes a raster can take (raw: exactly this many); known before
// anything is allocated, so a small file cannot claim a huge picture.
uint64_t raster_bytes(const Header* header) {
  const uint64_t samples = static_cast<uint64_t>(header->width) * header->height * header->depth;
  switch (header->magic) {
    case 1:
      return samples;  // a digit per pixel
    case 2:
    case 3:
      // The last sample needs no blank after it: a 2 by 2 colour picture has 12 samples and takes
      // at least 23 bytes. check_size has made sure there is at least one sample, so the
      // subtraction cannot wrap.
      return 2 * samples - 1;  // a digit and a blank per sample
    case 4:
      // Rows are rounded up to whole bytes, so 10 pixels take 2.
      return static_cast<uint64_t>((header->width + 7) / 8) * header->height;
    default:
      return samples * (header->maxval > 255 ? 2 : 1);
  }
}

uint16_t scale_sample(uint32_t value, uint32_t maxval) {
  // Needs a value no greater than maxval: the largest case, 65535 * 65535 + 32767, just fits in 32
  // bits. With maxval 255, 128 becomes 32896.
  return static_cast<uint16_t>((value * 65535u + maxval / 2) / maxval);
}

int32_t read_raw_samples(Parser* parser, const Header* header, Picture* picture) {
  const size_t count = static_cast<size_t>(header->width) * header->height * header->depth;
  const uint32_t maxval = static_cast<uint32_t>(header->maxval);
  const bool wide = maxval > 255;
  const uint8_t* source = parser->data + parser->position;
  for (size_t i = 0; i < count; ++i) {
    // Samples take two bytes, high byte first, once maxval exceeds 255. The reads have no bounds
    // test of their own; read_raster has already checked that all the bytes are there.
    const uint32_t value = wide ? (source[2 * i] << 8 | source[2 * i + 1]) : source[i];
    if (value > maxval) return fail(parser, "sample %zu is above maxval", i);
    picture->samples[i] = scale_sample(value, maxval);
  }
  parser->position += count * (wide ? 2 : 1);
  return 0;
}

// Raw PBM: rows padded to whole bytes, the leftmost pixel in the highest bit,
// a set bit black.
void read_raw_bits(Parser* parser, const Header* header, Picture* picture) {
  const size_t row_bytes = static_cast<size_t>((header->width + 7) / 8);
  for (int64_t y = 0; y < header->height; ++y) {
    const uint8_t* row = parser->data + parser->position + y * row_bytes;
    for (int64_t x = 0; x < header->width; ++x) {
      // Pixel 10 is bit 5 of byte 1, counting the lowest bit as 0.
      const bool black = (row[x / 8] >> (7 - x % 8)) & 1;
      // Netpbm bitmaps use 1 for black, the reverse of the grey scale kept in a picture.
      picture->samples[y * header->width + x] = black ? 0 : 65535;
    }
  }
  parser->position += row_bytes * header->height;
}

int32_t read_plain_samples(Parser* parser, const Header* header, Picture* picture) {
  const size_t count = static_cast<size_t>(header->width) * header->height * header->depth;
  const bool bitmap = header->magic == 1;
  for (size_t i = 0; i < count; ++i) {
    while (!at_end(parser) && is_blank(current(parser))) ++parser->position;
    if (at_end(parser)) return fail(parser, "data ends after %zu of %zu samples", i, count);
    int64_t value;
    if (bitmap) {
      if (current(parser) != '0' && current(parser) != '1')
        return fail(parser, "sample %zu is not 0 or 1", i);
      value = current(parser) - '0';
      // A bitmap sample is a single digit, so 0110 without blanks is four samples.
      ++parser->position;
      picture->samples[i] = value ? 0 : 65535;
      continue;
    }
    if (!read_digits(parser, header->maxval, &value))
      return fail(parser, "sample %zu is not a number up to maxval", i);
    // Without this test, 12a would be taken as 12 and the fault reported for the following sample.
    if (!at_end(parser) && !is_blank(current(parser)))
      return fail(parser, "sample %zu is not a number up to maxval", i);
    picture->samples[i] =
        scale_sample(static_cast<uint32_t>(value), static_cast<uint32_t>(header->maxval));
  }
  while (!at_end(parser) && is_blank(current(parser))) ++parser->position;
  return 0;
}

int32_t read_magic(Parser* parser, Header* header) {
  // The size test comes first so that data shorter than two bytes is not read.
  if (parser->size < 2 || parser->data[0] != 'P' || parser->data[1] < '1' || parser->data[1] > '7')
    return fail(parser, "not a Netpbm file");
  header->magic = parser->data[1] - '0';
  parser->position = 2;
  return 0;
}

int32_t read_raster(Parser* parser, const Header* header, Picture* picture) {
  const bool raw = header->magic >= 4;
  const uint64_t needed = raster_bytes(header);
  // The byte count for plain formats is a minimum, so read_plain_samples still checks for the end
  // at each sample.
  if (remaining(parser) < needed)
    return fail(parser, "data is truncated: %llu bytes needed, %zu there",
                static_cast<unsigned long long>(needed), remaining(parser));
  // A raw raster has an exact size, so extra bytes are found before memory is taken. Plain data
  // can hold any amount of blanks and is tested after parsing.
  if (raw && remaining(parser) > needed) return fail(parser, "trailing garbage after the picture");
  // picture_allocate adds the alpha channel back, so the allocated channels equal the depth that
  // the sample loops count with.
  const int32_t colour_channels = static_cast<int32_t>(header->depth) - header->has_alpha;
  if (picture_allocate(picture, static_cast<int32_t>(header->width),
                       static_cast<int32_t>(header->height), header->kind, colour_channels,
                       header->has_alpha) < 0)
    return fail(parser, "not enough memory for the picture");
  // Must follow the allocation, which clears the whole picture.
  memcpy(picture->spots, header->spots, sizeof picture->spots);
  int32_t result = 0;
  if (header->magic == 4) {
    read_raw_bits(parser, header, picture);
  } else if (raw) {
    result = read_raw_samples(parser, header, picture);
  } else {
    result = read_plain_samples(parser, header, picture);
    if (result == 0 && !at_end(parser)) result = fail(parser, "trailing garbage after the picture");
  }
  // Releases a partly filled picture, so after a failure the caller has nothing to free.
  if (result < 0) picture_free(picture);
  return result;
}

// Reads the rest of `file` into a buffer that the caller frees.
int32_t read_whole_file(FILE* file, uint8_t** data, size_t* size, char* message,
                        size_t message_size) {
  size_t capacity = 0;
  *data = nullptr;
  *size = 0;
  for (;;) {
    if (*size == capacity) {
      if (capacity >= PNM_MAX_FILE_SIZE) {
        snprintf(message, message_size, "file is larger than %d bytes",
                 static_cast<int>(PNM_MAX_FILE_SIZE));
        return -1;
      }
      // The buffer starts at 65536 bytes and doubles whenever it is full, so there is room for at
      // least one byte at every read.
      capacity = capacity ? 2 * capacity : 65536;
      uint8_t* grown = static_cast<uint8_t*>(realloc(*data, capacity));
      // A failed realloc leaves the old block in place, still held by *data for the caller to
      // free.
      if (!grown) {
        snprintf(message, message_size, "not enough memory to read the file");
        return -1;
      }
      *data = grown;
    }
    const size_t got = fread(*data + *size, 1, capacity - *size, file);
    *size += got;
    // A count of 0 means either the end or an error; ferror tells them apart after the loop.
    if (got == 0) break;
  }
  if (ferror(file)) {
    snprintf(message, message_size, "cannot read the file");
    return -1;
  }
  return 0;
}

}  // namespace

int32_t pnm_parse(const uint8_t* data, size_t size, Picture* picture, char* message,
                  size_t message_size) {
  // Clearing first leaves an empty picture behind when a step fails before the allocation.
  memset(picture, 0, sizeof *picture);
  Parser parser = {data, size, 0, message, message_size};
  Header header;
  memset(&header, 0, sizeof header);
  if (read_magic(&parser, &header) < 0) return -1;
  const int32_t read =
      header.magic == 7 ? read_pam_header(&parser, &header) : read_netpbm_header(&parser, &header);
  // check_size runs only after a good header and must pass before read_raster, whose size
  // arithmetic relies on positive, limited values.
  if (read < 0 || check_size(&parser, &header) < 0) return -1;
  return read_raster(&parser, &header, picture);
}

int32_t pnm_read_file(const char* path, Picture* picture, char* message, size_t message_size) {
  // Repeats the clearing done by pnm_parse because an unreadable file returns without reaching it.
  memset(picture, 0, sizeof *picture);
  FILE* file = fopen(path, "rb");
  if (!file) {
    snprintf(message, message_size, "cannot open the file");
    return -1;
  }
  size_t size = 0;
  uint8_t* data = nullptr;
  const int32_t read = read_whole_file(file, &data, &size, message, message_size);
  fclose(file);
  const int32_t result = read < 0 ? -1 : pnm_parse(data, size, picture, message, message_size);
  // Covers both outcomes: the buffer may be partly filled or null after a failed read, and after a
  // parse the picture holds its own samples.
  free(data);
  return result;
}

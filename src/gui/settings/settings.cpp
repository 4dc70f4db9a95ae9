#include "gui/settings/settings.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image/ink.h"

namespace {

constexpr char INI_EXTENSION[] = ".ini";
constexpr char SWITCH_ON[] = "on";
constexpr char SWITCH_OFF[] = "off";

// sscanf's %d gives no defined result for a number out of range, so each
// number is read with strtoll (which skips leading white space as %d does)
// and checked.
bool read_number(const char** cursor, int32_t* value) {
  char* end = nullptr;
  errno = 0;
  const long long number = strtoll(*cursor, &end, 10);
  if (end == *cursor || errno == ERANGE || number < INT32_MIN || number > INT32_MAX) return false;
  *value = static_cast<int32_t>(number);
  *cursor = end;
  return true;
}

bool is_path_separator(char c) { return c == '\\' || c == '/'; }

bool is_blank(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

const char* skip_blanks(const char* text) {
  while (is_blank(*text)) ++text;
  return text;
}

}  // namespace

void placement_format(const Placement& placement, char text[PLACEMENT_TEXT_SIZE]) {
  snprintf(text, PLACEMENT_TEXT_SIZE, "%d %d %d %d", static_cast<int>(placement.x),
           static_cast<int>(placement.y), static_cast<int>(placement.width),
           static_cast<int>(placement.height));
}

int32_t placement_parse(const char* text, Placement* placement) {
  Placement read;
  const char* cursor = text;
  if (!read_number(&cursor, &read.x) || !read_number(&cursor, &read.y) ||
      !read_number(&cursor, &read.width) || !read_number(&cursor, &read.height)) {
    return -1;
  }
  if (read.width <= 0 || read.height <= 0) return -1;
  *placement = read;
  return 0;
}

bool placement_overlaps(const Placement& placement, int32_t left, int32_t top, int32_t right,
                        int32_t bottom) {
  // 64-bit edges: a stored rectangle may reach past the 32-bit range.
  const int64_t placement_right = static_cast<int64_t>(placement.x) + placement.width;
  const int64_t placement_bottom = static_cast<int64_t>(placement.y) + placement.height;
  return placement.x < right && placement_right > left && placement.y < bottom &&
         placement_bottom > top;
}

void settings_terminate_value(char* buffer, uint32_t size, uint32_t length) {
  if (size == 0) return;
  buffer[length < size ? length : size - 1] = '\0';
}

namespace {

// A whole number from `lowest` to `highest` in decimal digits, with blanks
// around it as GetPrivateProfileStringA would strip; `otherwise` for
// anything else.
int32_t parse_whole_number(const char* text, int32_t lowest, int32_t highest, int32_t otherwise) {
  const char* cursor = skip_blanks(text);
  int32_t number = 0;
  int32_t digits = 0;
  // Digits beyond the highest number's are not read: the number is out of
  // range whatever follows.
  for (; isdigit(static_cast<unsigned char>(*cursor)) && number <= highest; ++cursor) {
    number = number * 10 + (*cursor - '0');
    ++digits;
  }
  const bool whole = digits > 0 && *skip_blanks(cursor) == '\0';
  return whole && number >= lowest && number <= highest ? number : otherwise;
}

}  // namespace

int32_t settings_parse_ink_limit(const char* text) {
  return parse_whole_number(text, INK_LIMIT_LOWEST, INK_LIMIT_HIGHEST, INK_LIMIT_DEFAULT);
}

int32_t settings_parse_keep_pages(const char* text) {
  return parse_whole_number(text, KEEP_PAGES_LOWEST, KEEP_PAGES_HIGHEST, KEEP_PAGES_DEFAULT);
}

int32_t settings_ini_path(const char* module_path, char* ini_path, size_t size) {
  const char* file_name = module_path;
  for (const char* c = module_path; *c; ++c) {
    if (is_path_separator(*c)) file_name = c + 1;
  }
  const char* dot = strrchr(file_name, '.');
  if (!dot) return -1;
  const size_t stem_length = static_cast<size_t>(dot - module_path);
  if (stem_length + sizeof(INI_EXTENSION) > size) return -1;
  memcpy(ini_path, module_path, stem_length);
  memcpy(ini_path + stem_length, INI_EXTENSION, sizeof(INI_EXTENSION));
  return 0;
}

bool settings_switch_parse(const char* text) { return text && strcmp(text, SWITCH_ON) == 0; }

const char* settings_switch_text(bool on) { return on ? SWITCH_ON : SWITCH_OFF; }

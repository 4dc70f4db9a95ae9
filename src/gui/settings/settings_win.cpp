/*
 * Keeps settings in two places: named values in the current user's registry, which are read and
 * written, and an ini file beside the executable, which is only read. Each registry call builds
 * the key's path, opens the key and closes it again, so no handle outlives a call. Registry calls
 * report failure in their result. The ini getters have none to report: they fall back on the
 * built-in title or on the parser's default.
 */
#include "gui/settings/settings_win.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "gui/settings/settings.h"

namespace {

constexpr char PRODUCT_NAME[] = "Morvane";
constexpr size_t KEY_PATH_SIZE = 256;
constexpr DWORD MODULE_PATH_SIZE = 260;
constexpr char INI_WINDOW_SECTION[] = "Window";
constexpr char INI_TITLE_KEY[] = "Title";
constexpr char INI_VIEW_SECTION[] = "View";
constexpr char INI_INK_LIMIT_KEY[] = "InkLimit";
constexpr char INI_KEEP_PAGES_KEY[] = "KeepPages";

struct WindowKindSettings {
  const char* value_name;
  const char* built_in_title;
};

// Indexed by WindowKind, so the rows must stay in the order of that enum. The value names are what
// stored placements are found by; renaming one orphans them.
const WindowKindSettings KIND_SETTINGS[] = {
    {"Image", "Tavrel Image"},
    {"Tracer", "Tavrel Graphical Trace"},
};

bool compose_key_path(char path[KEY_PATH_SIZE]) {
  const int written = snprintf(path, KEY_PATH_SIZE, "Software\\%s", PRODUCT_NAME);
  // snprintf returns the length it wanted to write, so 256 or more means a cut path, which would
  // name another key.
  return written > 0 && static_cast<size_t>(written) < KEY_PATH_SIZE;
}

// Tries the existing key first and creates it only when that fails. The caller closes the key
// returned.
HKEY open_key_for_writing(const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_WRITE, &key) == ERROR_SUCCESS) return key;
  char no_class[] = "";
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, no_class, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    return key;
  }
  return nullptr;
}

// The ini file beside the executable; false when there is none to name.
bool find_ini_path(char ini_path[MODULE_PATH_SIZE]) {
  char module_path[MODULE_PATH_SIZE];
  const DWORD path_length = GetModuleFileNameA(nullptr, module_path, MODULE_PATH_SIZE);
  // A path that filled the buffer was cut: its ini file would be another one.
  if (path_length == 0 || path_length >= MODULE_PATH_SIZE) return false;
  return settings_ini_path(module_path, ini_path, MODULE_PATH_SIZE) == 0;
}

}  // namespace

WindowKind window_kind_of(const DisplayImage* image) {
  return image->device ? WINDOW_KIND_ORDINARY : WINDOW_KIND_TRACE;
}

const char* window_kind_value_name(WindowKind kind) { return KIND_SETTINGS[kind].value_name; }

int32_t settings_get(const char* name, char* buffer, uint32_t* length) {
  const uint32_t size = *length;
  char path[KEY_PATH_SIZE];
  HKEY key = nullptr;
  if (!compose_key_path(path) ||
      RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    settings_terminate_value(buffer, size, 0);
    return 1;
  }
  // Holds the buffer's size going in and the value's size coming out. It is kept apart from the
  // caller's length, which must stay unchanged when the value cannot be read.
  DWORD read_size = size;
  const LONG outcome =
      RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &read_size);
  RegCloseKey(key);
  // In a 256-byte buffer a 10-byte value is terminated at index 10, and a 256-byte value at index
  // 255, losing its last byte.
  if (outcome == ERROR_SUCCESS) {
    // A value need not end in a terminator, nor be a string at all.
    settings_terminate_value(buffer, size, read_size);
    *length = read_size;
    return 0;
  }
  // After a failed query the buffer's content is undefined, so it is made an empty text.
  settings_terminate_value(buffer, size, 0);
  if (outcome == ERROR_MORE_DATA) {
    *length = read_size;
    return -1;
  }
  return 1;
}

int32_t settings_set(const char* name, const char* text) {
  char path[KEY_PATH_SIZE];
  if (!compose_key_path(path)) return -1;
  HKEY key = open_key_for_writing(path);
  if (!key) return -1;
  // The size of a REG_SZ value must count the terminator, hence the + 1.
  const LONG outcome = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                      static_cast<DWORD>(strlen(text) + 1));
  RegCloseKey(key);
  return outcome == ERROR_SUCCESS ? 0 : -1;
}

void settings_get_title(char title[SETTINGS_TITLE_SIZE], WindowKind kind) {
  const char* built_in = KIND_SETTINGS[kind].built_in_title;
  // Filled in first, so that the early return below still leaves a usable title.
  snprintf(title, SETTINGS_TITLE_SIZE, "%s", built_in);
  char ini_path[MODULE_PATH_SIZE];
  if (!find_ini_path(ini_path)) return;
  GetPrivateProfileStringA(INI_WINDOW_SECTION, INI_TITLE_KEY, built_in, title, SETTINGS_TITLE_SIZE,
                           ini_path);
}

namespace {

// The text of `key` in section "View" of the ini file, empty when there is
// none.
void read_view_key(const char* key, char text[SETTINGS_VALUE_SIZE]) {
  // Without an ini path the text stays empty, which has no digits and so makes the parsers return
  // their defaults.
  text[0] = '\0';
  char ini_path[MODULE_PATH_SIZE];
  if (!find_ini_path(ini_path)) return;
  GetPrivateProfileStringA(INI_VIEW_SECTION, key, "", text, SETTINGS_VALUE_SIZE, ini_path);
}

}  // namespace

int32_t settings_get_ink_limit() {
  char text[SETTINGS_VALUE_SIZE];
  read_view_key(INI_INK_LIMIT_KEY, text);
  return settings_parse_ink_limit(text);
}

// "250" gives 250, while "20000" (above the highest) and "12x" (not a whole number) both give 100.
int32_t settings_get_keep_pages() {
  char text[SETTINGS_VALUE_SIZE];
  read_view_key(INI_KEEP_PAGES_KEY, text);
  return settings_parse_keep_pages(text);
}

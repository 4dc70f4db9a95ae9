// The texts of the settings store: the remembered window rectangle as it is
// stored in the registry, a value read back from the registry, and the ini
// file that sits beside the executable.
#pragma once

#include <cstddef>
#include <cstdint>

enum : int32_t {
  PLACEMENT_TEXT_SIZE = 64,
};

// How many pages each device keeps for the user to go back to.
enum : int32_t {
  KEEP_PAGES_LOWEST = 0,
  KEEP_PAGES_HIGHEST = 10000,
  KEEP_PAGES_DEFAULT = 100,
};

// A window's outer rectangle in screen coordinates.
struct Placement {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

// Writes "x y width height" in signed decimal.
void placement_format(const Placement& placement, char text[PLACEMENT_TEXT_SIZE]);

// Reads four whitespace-separated decimal numbers (text after the fourth is
// ignored). Returns 0, or -1 when the text holds fewer numbers, a number out of
// the 32-bit range, or a width or height of 0 or below: such a value is absent.
int32_t placement_parse(const char* text, Placement* placement);

// True when the rectangle shares at least one pixel with the area from
// (left, top) up to, not including, (right, bottom).
bool placement_overlaps(const Placement& placement, int32_t left, int32_t top, int32_t right,
                        int32_t bottom);

// Makes the `length` bytes that a registry read put into a buffer of `size`
// bytes a terminated text: cut at `length`, and never past the buffer's end,
// whatever the value's type.
void settings_terminate_value(char* buffer, uint32_t size, uint32_t length);

// A switch as the registry keeps it: on only for "on"; "off", anything else
// or no value (null) is off.
bool settings_switch_parse(const char* text);
const char* settings_switch_text(bool on);

// The ink limit an ini file's text gives: a whole percent from
// INK_LIMIT_LOWEST to INK_LIMIT_HIGHEST in decimal digits, with blanks around
// it as GetPrivateProfileStringA would strip; INK_LIMIT_DEFAULT for anything
// else.
int32_t settings_parse_ink_limit(const char* text);

// The number of kept pages an ini file's text gives, read as the ink limit
// is: KEEP_PAGES_LOWEST to KEEP_PAGES_HIGHEST, KEEP_PAGES_DEFAULT for
// anything else.
int32_t settings_parse_keep_pages(const char* text);

// The ini path for an executable: its full path with the file name's
// extension replaced by ".ini". Returns 0, or -1 when the file name has no
// extension or the result does not fit `size` bytes.
int32_t settings_ini_path(const char* module_path, char* ini_path, size_t size);

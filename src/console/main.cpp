/*
 * Hands the wide command-line arguments to console_entry with the standard heap allocator.
 */
#include "console/entry.h"

int wmain(int argc, wchar_t** argv) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");
  return console_entry(argc, reinterpret_cast<const char16_t* const*>(argv), &g_standard_allocator);
}

/*
 * Builds a UTF-8 copy of the argument list, one block per string plus one for the array. Whatever
 * allocator built the list must also release it.
 */
#include "console/arguments.h"

#include <cstdlib>

#include "console/utf8.h"

const ArgumentAllocator g_standard_allocator = {calloc, malloc, free};

char** arguments_to_utf8(int32_t argc, const char16_t* const* argv,
                         const ArgumentAllocator* allocator) {
  // At least one slot is requested, because calloc may return null for zero elements, which would
  // look like failure. Zeroed slots let arguments_free clean up a half-filled array.
  char** arguments = static_cast<char**>(allocator->zeroed(argc > 0 ? argc : 1, sizeof(char*)));
  if (!arguments) return nullptr;
  for (int32_t i = 0; i < argc; ++i) {
    const int32_t size = wide_to_utf8(nullptr, argv[i]);
    arguments[i] = static_cast<char*>(allocator->plain(static_cast<size_t>(size)));
    if (!arguments[i]) {
      arguments_free(argc, arguments, allocator);
      return nullptr;
    }
    wide_to_utf8(arguments[i], argv[i]);
  }
  return arguments;
}

void arguments_free(int32_t argc, char** arguments, const ArgumentAllocator* allocator) {
  for (int32_t i = 0; i < argc; ++i) {
    if (arguments[i]) allocator->release(arguments[i]);
  }
  allocator->release(arguments);
}

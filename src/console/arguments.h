#pragma once

#include <cstddef>
#include <cstdint>

// Where the argument array and its strings come from; tests pass allocators
// that fail on purpose.
struct ArgumentAllocator {
  void* (*zeroed)(size_t count, size_t size);
  void* (*plain)(size_t size);
  void (*release)(void* block);
};

extern const ArgumentAllocator g_standard_allocator;

// Converts the `argc` UTF-16 arguments to an array of UTF-8 strings, each
// exactly as long as its conversion. Returns null when memory runs short,
// having freed everything it allocated.
char** arguments_to_utf8(int32_t argc, const char16_t* const* argv,
                         const ArgumentAllocator* allocator);

// Frees the array and every string in it; entries still null free nothing.
void arguments_free(int32_t argc, char** arguments, const ArgumentAllocator* allocator);

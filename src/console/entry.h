#pragma once

#include <cstdint>

#include "console/arguments.h"

// The program's entry: converts the UTF-16 arguments to UTF-8 with memory
// from `allocator`, runs the interpreter over them with the console's output
// code page set to UTF-8, and returns the exit status (-1 when the arguments
// cannot be converted).
int32_t console_entry(int32_t argc, const char16_t* const* argv, const ArgumentAllocator* allocator);

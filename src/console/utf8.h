#pragma once

#include <cstdint>

// Converts the NUL-terminated UTF-16 string `in` to UTF-8. With a null `out`
// only counts; otherwise writes the bytes and a NUL to `out`, which holds at
// least the count that the counting call reported. Returns the number of
// bytes including the NUL. Unpaired surrogates become U+FFFD.
int32_t wide_to_utf8(char* out, const char16_t* in);

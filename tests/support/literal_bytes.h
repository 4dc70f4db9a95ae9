#pragma once

#include <cstddef>
#include <string>

// The bytes of a string literal, embedded zero bytes included.
template <size_t N>
std::string literal_bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

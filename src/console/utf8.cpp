/*
 * Decodes UTF-16 one code point at a time and re-encodes each as one to four UTF-8 bytes. Counting
 * and writing share one loop, so both report the same size for the same input.
 */
#include "console/utf8.h"

namespace {

constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

bool is_high_surrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Reads one code point starting at `in` and returns how many units it took.
int32_t next_code_point(const char16_t* in, uint32_t* code_point) {
  const uint32_t unit = in[0];
  if (is_high_surrogate(unit)) {
    // At worst this reads the terminating NUL, which is no low surrogate.
    const uint32_t following = in[1];
    // Each half carries ten bits: D83D DE00 gives 0x10000 + 0x3D * 1024 + 0x200 = 0x1F600.
    if (is_low_surrogate(following)) {
      *code_point = 0x10000 + (unit & 0x3FF) * 1024 + (following & 0x3FF);
      return 2;
    }
    *code_point = REPLACEMENT_CHARACTER;
    // Only the unpaired unit is consumed, so the next one is decoded in its own right.
    return 1;
  }
  *code_point = is_low_surrogate(unit) ? REPLACEMENT_CHARACTER : unit;
  return 1;
}

// Encodes one code point into `bytes` and returns the number of bytes.
int32_t encode_utf8(uint32_t code_point, uint8_t bytes[4]) {
  if (code_point < 0x80) {
    bytes[0] = static_cast<uint8_t>(code_point);
    return 1;
  }
  if (code_point < 0x800) {
    bytes[0] = static_cast<uint8_t>(0xC0 | (code_point >> 6));
    bytes[1] = static_cast<uint8_t>(0x80 | (code_point & 0x3F));
    return 2;
  }
  // For example, U+20AC becomes E2 82 AC.
  if (code_point < 0x10000) {
    bytes[0] = static_cast<uint8_t>(0xE0 | (code_point >> 12));
    bytes[1] = static_cast<uint8_t>(0x80 | ((code_point >> 6) & 0x3F));
    bytes[2] = static_cast<uint8_t>(0x80 | (code_point & 0x3F));
    return 3;
  }
  bytes[0] = static_cast<uint8_t>(0xF0 | (code_point >> 18));
  bytes[1] = static_cast<uint8_t>(0x80 | ((code_point >> 12) & 0x3F));
  bytes[2] = static_cast<uint8_t>(0x80 | ((code_point >> 6) & 0x3F));
  bytes[3] = static_cast<uint8_t>(0x80 | (code_point & 0x3F));
  return 4;
}

}  // namespace

int32_t wide_to_utf8(char* out, const char16_t* in) {
  // Starts at one for the NUL, so an empty string yields 1.
  int32_t count = 1;
  while (*in != 0) {
    uint32_t code_point;
    in += next_code_point(in, &code_point);
    uint8_t bytes[4];
    const int32_t length = encode_utf8(code_point, bytes);
    if (out) {
      for (int32_t i = 0; i < length; ++i) *out++ = static_cast<char>(bytes[i]);
    }
    count += length;
  }
  if (out) *out = '\0';
  return count;
}

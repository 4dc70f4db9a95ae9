// For any UTF-16 text, the counting call and the writing call of the
// conversion agree, the writing call fills exactly the counted bytes, and
// the bytes are the text's code points with every unpaired surrogate
// replaced by U+FFFD. The argument conversion gives each argument a string
// of exactly that size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/arguments.h"
#include "console/utf8.h"
#include "support/guarded_buffer.h"

namespace {

constexpr uint32_t REPLACEMENT = 0xFFFD;

void check(bool condition) {
  if (!condition) abort();
}

// The code points the text stands for, pairs joined and lone surrogates
// replaced.
std::vector<uint32_t> expected_code_points(const std::vector<char16_t>& units) {
  std::vector<uint32_t> points;
  for (size_t i = 0; units[i] != 0; ++i) {
    const uint32_t unit = units[i];
    const uint32_t next = units[i + 1];
    if (unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      points.push_back(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      points.push_back(REPLACEMENT);
    } else {
      points.push_back(unit);
    }
  }
  return points;
}

// Decodes well-formed UTF-8 only: shortest forms, no surrogates.
std::vector<uint32_t> decode_utf8(const uint8_t* bytes, size_t count) {
  std::vector<uint32_t> points;
  for (size_t i = 0; i < count;) {
    const uint8_t lead = bytes[i];
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    check(lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4));
    check(i + length <= count);
    uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      check((bytes[i + k] & 0xC0) == 0x80);
      point = point << 6 | (bytes[i + k] & 0x3F);
    }
    static const uint32_t SHORTEST[] = {0, 0, 0x80, 0x800, 0x10000};
    check(point >= SHORTEST[length] && point <= 0x10FFFF);
    check(point < 0xD800 || point > 0xDFFF);
    points.push_back(point);
    i += static_cast<size_t>(length);
  }
  return points;
}

// One terminated text from the input's units; a unit of 0 ends it early.
std::vector<char16_t> units_of(const uint8_t* bytes, size_t size) {
  std::vector<char16_t> units;
  for (size_t i = 0; i + 1 < size; i += 2) {
    units.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
  }
  units.push_back(0);
  return units;
}

void convert_one(const std::vector<char16_t>& units) {
  // The text at the end of a guarded block: reading past its terminator faults.
  GuardedBuffer input = guarded_buffer_new(units.size() * sizeof(char16_t));
  memcpy(input.data, units.data(), input.size);
  const char16_t* text = reinterpret_cast<const char16_t*>(input.data);
  const int32_t count = wide_to_utf8(nullptr, text);
  check(count >= 1);
  GuardedBuffer output = guarded_buffer_new(static_cast<size_t>(count));
  memset(output.data, 0xAA, output.size);
  check(wide_to_utf8(reinterpret_cast<char*>(output.data), text) == count);
  check(output.data[count - 1] == 0);
  check(memchr(output.data, 0, static_cast<size_t>(count)) == output.data + count - 1);
  check(decode_utf8(output.data, static_cast<size_t>(count - 1)) == expected_code_points(units));
  guarded_buffer_free(&output);
  guarded_buffer_free(&input);
}

// The arguments are the input split at every unit of 0.
void convert_arguments(const std::vector<char16_t>& all_units) {
  std::vector<const char16_t*> argv;
  argv.push_back(all_units.data());
  for (size_t i = 0; i + 1 < all_units.size(); ++i) {
    if (all_units[i] == 0) argv.push_back(&all_units[i + 1]);
  }
  const int32_t argc = static_cast<int32_t>(argv.size());
  char** arguments = arguments_to_utf8(argc, argv.data(), &g_standard_allocator);
  check(arguments != nullptr);
  for (int32_t i = 0; i < argc; ++i) {
    const int32_t count = wide_to_utf8(nullptr, argv[static_cast<size_t>(i)]);
    check(strlen(arguments[i]) + 1 == static_cast<size_t>(count));
  }
  arguments_free(argc, arguments, &g_standard_allocator);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::vector<char16_t> units = units_of(bytes, size);
  convert_one(units);
  convert_arguments(units);
  return 0;
}

// Whatever bytes a registry read leaves in the buffer, and whatever size it
// reports, the placement reader must stay inside the buffer, and a placement
// it accepts must survive being written and read again. Any executable path
// gives an ini path that fits its buffer or none, and any ini text an ink
// limit in range that reads back from its own decimal text.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/settings/settings.h"
#include "image/ink.h"
#include "support/guarded_buffer.h"

namespace {

void check(bool condition) {
  if (!condition) abort();
}

// The read gives at most `size` bytes, of any type; the reported size may be
// anything, as for a value that was larger or had no terminator.
void read_value(FuzzedDataProvider* data) {
  const uint32_t size = data->ConsumeIntegralInRange<uint32_t>(0, 300);
  const uint32_t reported = data->ConsumeBool() ? data->ConsumeIntegralInRange<uint32_t>(0, 310)
                                                : data->ConsumeIntegral<uint32_t>();
  const std::string stored = data->ConsumeRandomLengthString(400);
  GuardedBuffer buffer = guarded_buffer_new(size);
  char* text = reinterpret_cast<char*>(buffer.data);
  memset(text, '7', size);
  memcpy(text, stored.data(), stored.size() < size ? stored.size() : size);
  settings_terminate_value(text, size, reported);
  if (size == 0) {
    guarded_buffer_free(&buffer);
    return;
  }
  const char* end = static_cast<const char*>(memchr(text, '\0', size));
  check(end != nullptr);
  check(static_cast<uint32_t>(end - text) <= reported);
  Placement placement;
  if (placement_parse(text, &placement) == 0) {
    check(placement.width > 0 && placement.height > 0);
    char written[PLACEMENT_TEXT_SIZE];
    placement_format(placement, written);
    Placement again;
    check(placement_parse(written, &again) == 0);
    check(memcmp(&again, &placement, sizeof placement) == 0);
  }
  guarded_buffer_free(&buffer);
}

// Stored rectangles reach here only with a positive size, work areas are
// never empty; the edges may lie anywhere in the 32-bit range.
void overlap(FuzzedDataProvider* data) {
  Placement placement;
  placement.x = data->ConsumeIntegral<int32_t>();
  placement.y = data->ConsumeIntegral<int32_t>();
  placement.width = data->ConsumeIntegralInRange<int32_t>(1, INT32_MAX);
  placement.height = data->ConsumeIntegralInRange<int32_t>(1, INT32_MAX);
  const int32_t left = data->ConsumeIntegralInRange<int32_t>(INT32_MIN, INT32_MAX - 1);
  const int32_t top = data->ConsumeIntegralInRange<int32_t>(INT32_MIN, INT32_MAX - 1);
  const int32_t right = data->ConsumeIntegralInRange<int32_t>(left + 1, INT32_MAX);
  const int32_t bottom = data->ConsumeIntegralInRange<int32_t>(top + 1, INT32_MAX);
  // A shared pixel exists when the larger left edge lies before the smaller
  // right edge, and the same down the page.
  const int64_t shared_left = placement.x > left ? placement.x : left;
  const int64_t shared_right =
      std::min<int64_t>(static_cast<int64_t>(placement.x) + placement.width, right);
  const int64_t shared_top = placement.y > top ? placement.y : top;
  const int64_t shared_bottom =
      std::min<int64_t>(static_cast<int64_t>(placement.y) + placement.height, bottom);
  const bool shares_pixel = shared_left < shared_right && shared_top < shared_bottom;
  check(placement_overlaps(placement, left, top, right, bottom) == shares_pixel);
}

void ini_path(FuzzedDataProvider* data) {
  const size_t size = data->ConsumeIntegralInRange<size_t>(0, 270);
  const std::string module_path = data->ConsumeRandomLengthString(300);
  GuardedBuffer buffer = guarded_buffer_new(size);
  char* path = reinterpret_cast<char*>(buffer.data);
  if (settings_ini_path(module_path.c_str(), path, size) == 0) {
    const size_t length = strnlen(path, size);
    check(length < size && length >= 4 && memcmp(path + length - 4, ".ini", 4) == 0);
    check(module_path.compare(0, length - 4, path, length - 4) == 0);
  }
  guarded_buffer_free(&buffer);
}

void ink_limit(FuzzedDataProvider* data) {
  const std::string text = data->ConsumeRandomLengthString(300);
  const int32_t limit = settings_parse_ink_limit(text.c_str());
  check(limit >= INK_LIMIT_LOWEST && limit <= INK_LIMIT_HIGHEST);
  check(settings_parse_ink_limit(std::to_string(limit).c_str()) == limit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      read_value(&data);
      break;
    case 1:
      overlap(&data);
      break;
    case 2:
      ink_limit(&data);
      break;
    default:
      ini_path(&data);
      break;
  }
  return 0;
}

// Any bytes given to the parser must be read without a fault or a leak, and
// an accepted picture must have the samples its header promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pnm_parser.h"

// Every sample is read, so an accepted picture shorter than promised faults.
volatile uint32_t g_sample_sum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Picture picture;
  char message[256];
  if (pnm_parse(data, size, &picture, message, sizeof message) == 0) {
    const size_t count = static_cast<size_t>(picture.width) * picture.height * picture.channels;
    for (size_t i = 0; i < count; ++i) g_sample_sum = g_sample_sum + picture.samples[i];
    picture_free(&picture);
  } else if (picture.samples) {
    abort();
  }
  return 0;
}

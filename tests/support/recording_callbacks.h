// A display callback table that records every call it receives, for tests
// of code that drives the program's callbacks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interp/tvapi.h"

struct RecordedCall {
  std::string text;  // "open", "size 3 2 9 0x20804", "separation 4 Orange 0 30000 65535 0"...
  void* handle;
  void* device;
  uint8_t* bitmap;  // size calls
};

// The table; every slot the program fills records into g_recorded_calls.
extern DisplayCallbackTable g_recording_callbacks;
extern std::vector<RecordedCall> g_recorded_calls;

// Called by the update slot, when set, with the device's last size call.
extern void (*g_on_recorded_update)(const RecordedCall& size_call);

// The texts of the calls for `device`, in order.
std::vector<std::string> recorded_texts(void* device);

/*
 * Turns each callback into a line of text with its handle and device and appends it to one global
 * list, shared by all devices in the order of the calls. An update can also hand the device's
 * latest size call to a hook, which lets a test look at the bitmap at that moment. Nothing here
 * empties the list, so calls from earlier use remain in it.
 */
#include "support/recording_callbacks.h"

#include <cstdio>

std::vector<RecordedCall> g_recorded_calls;
void (*g_on_recorded_update)(const RecordedCall& size_call) = nullptr;

namespace {

int record(const char* text, void* handle, void* device) {
  g_recorded_calls.push_back({text, handle, device, nullptr});
  return 0;
}

int on_open(void* handle, void* device) { return record("open", handle, device); }
int on_preclose(void* handle, void* device) { return record("preclose", handle, device); }
int on_close(void* handle, void* device) { return record("close", handle, device); }
int on_presize(void* handle, void* device) { return record("presize", handle, device); }
int on_sync(void* handle, void* device) { return record("sync", handle, device); }
int on_page(void* handle, void* device) { return record("page", handle, device); }

int on_update(void* handle, void* device) {
  record("update", handle, device);
  if (!g_on_recorded_update) return 0;
  // The search runs from the newest call back, so after a resize the hook gets the current bitmap.
  // Only size calls store a bitmap pointer, which is why the update just recorded is passed over.
  for (auto call = g_recorded_calls.rbegin(); call != g_recorded_calls.rend(); ++call) {
    if (call->device == device && call->bitmap) {
      // The hook gets a reference into the list, which can go stale if the hook causes further
      // calls to be recorded, as the list may then move.
      g_on_recorded_update(*call);
      break;
    }
  }
  return 0;
}

int on_size(void* handle, void* device, int32_t width, int32_t height, int32_t raster,
            uint32_t format, uint8_t* bitmap) {
  char text[96];
  snprintf(text, sizeof text, "size %d %d %d 0x%x", width, height, raster, format);
  // Appended directly because record() stores no bitmap, and on_update finds size calls by that
  // pointer.
  g_recorded_calls.push_back({text, handle, device, bitmap});
  return 0;
}

int on_separation(void* handle, void* device, int component, const char* name, uint16_t cyan,
                  uint16_t magenta, uint16_t yellow, uint16_t black) {
  char text[128];
  // A long ink name is cut off to fit the buffer, and the amounts after it are then lost from the
  // text.
  snprintf(text, sizeof text, "separation %d %s %u %u %u %u", component, name, cyan, magenta,
           yellow, black);
  return record(text, handle, device);
}

}  // namespace

// The entries are positional and must follow the field order of the table type; null slots record
// nothing.
DisplayCallbackTable g_recording_callbacks = {
    DISPLAY_TABLE_SIZE,
    DISPLAY_VERSION_MAJOR,
    DISPLAY_VERSION_MINOR,
    0,
    on_open,
    on_preclose,
    on_close,
    on_presize,
    on_size,
    on_sync,
    on_page,
    on_update,
    nullptr,
    nullptr,
    on_separation,
    nullptr,
    nullptr,
};

std::vector<std::string> recorded_texts(void* device) {
  std::vector<std::string> texts;
  for (const RecordedCall& call : g_recorded_calls) {
    if (call.device == device) texts.push_back(call.text);
  }
  return texts;
}

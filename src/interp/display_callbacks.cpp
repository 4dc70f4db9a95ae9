#include "interp/display_callbacks.h"

namespace {

int on_open(void*, void*) { return 0; }
int on_preclose(void*, void*) { return 0; }
int on_close(void*, void*) { return 0; }
int on_size(void*, void*, int32_t, int32_t, int32_t, uint32_t, uint8_t*) { return 0; }
int on_sync(void*, void*) { return 0; }
int on_page(void*, void*) { return 0; }
int on_update(void*, void*) { return 0; }
int on_separation(void*, void*, int, const char*, uint16_t, uint16_t, uint16_t, uint16_t) {
  return 0;
}

}  // namespace

DisplayCallbackTable g_display_callbacks = {
    DISPLAY_TABLE_SIZE, DISPLAY_VERSION_MAJOR, DISPLAY_VERSION_MINOR, 0,
    on_open,  on_preclose,  on_close,  on_preclose, on_size,      on_sync,
    on_page,  on_update,    nullptr,   nullptr,     on_separation, nullptr,
    nullptr,
};

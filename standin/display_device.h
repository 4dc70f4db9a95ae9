// The display devices of the stand-in: one device per page, which shows its
// page from its rendering until the session ends, and an optional trace
// device with a null device pointer. Each call into the program's callback
// table is written to the call log as "display NAME ..." or "trace NAME".
//
// A page device is called, in this order: open, presize, size (width,
// height, raster, format, bitmap), for a separation format one separation
// call per ink, then an update after each band of rows rendered top down,
// sync and page; for each further page of a job, the same from presize on;
// when it is closed, preclose and close.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interp/tvapi.h"
#include "picture.h"
#include "test_hooks.h"

struct PageDevice {
  uint8_t* bitmap;  // owned; stays in place until the device is closed
  int32_t width;
  int32_t height;
  int32_t raster;
  uint32_t format;
  PageDevice* next;
};

struct RenderSettings {
  uint32_t format;
  int32_t band_height;
  int32_t band_delay_ms;
  int32_t raster_pad;
  char band_gate[BAND_GATE_NAME_SIZE];  // an event waited for before each band; empty for none
};

// The program's table and the handle passed with every call. A null table,
// or a null slot in it, means that call is left out.
struct DeviceHost {
  const DisplayCallbackTable* callbacks;
  void* handle;
};

// Opens a new device and renders `picture` on it. Returns the device, or
// null with the reason in `message` when the bitmap cannot be had; nothing is
// called then.
PageDevice* device_show_page(const DeviceHost* host, const Picture* picture,
                             const RenderSettings* settings, char* message, size_t message_size);

// Renders `picture` as the next page of an open device, on a new bitmap of
// its own size and the settings' format: presize, size and the rest as for
// a first page, without the open. Returns 0, or -1 with the reason in
// `message` when the bitmap cannot be had; nothing is called then.
int32_t device_show_next_page(const DeviceHost* host, PageDevice* device, const Picture* picture,
                              const RenderSettings* settings, char* message, size_t message_size);

// Calls preclose and close and frees the device.
void device_close_page(const DeviceHost* host, PageDevice* device);

// The trace device: opened, told of each finished page by a sync, closed.
void device_open_trace(const DeviceHost* host);
void device_sync_trace(const DeviceHost* host);
void device_close_trace(const DeviceHost* host);

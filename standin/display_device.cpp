/*
 * Renders pictures into a device's bitmap band by band and reports each step to the host's
 * callback table, writing a log line before the call. A first page and a further page both get
 * their new bitmap before any callback is made, then share render_page, which swaps the bitmap in
 * and goes through the sequence from presize to page. The trace device takes the same call path
 * with a null device pointer and has no bitmap.
 */
#include "display_device.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "image/format_word.h"
#include "pixel_encoder.h"
#include "test_hooks.h"

namespace {

const char* device_kind(void* device) { return device ? "display" : "trace"; }

// The slot is a pointer to member, so this serves every callback that takes just the handle and
// the device. The log line is written even when the table or the slot is null.
void call(const DeviceHost* host, DisplayDeviceCall DisplayCallbackTable::*slot, void* device,
          const char* name) {
  call_log("%s %s", device_kind(device), name);
  if (host->callbacks && host->callbacks->*slot) (host->callbacks->*slot)(host->handle, device);
}

void call_size(const DeviceHost* host, PageDevice* device) {
  call_log("display size %d %d %d 0x%x", device->width, device->height, device->raster,
           device->format);
  if (host->callbacks && host->callbacks->size_call)
    host->callbacks->size_call(host->handle, device, device->width, device->height, device->raster,
                               device->format, device->bitmap);
}

// A separation format names each of the page's inks after the size call,
// which clears the program's table of them.
void call_separations(const DeviceHost* host, PageDevice* device, const Picture* picture) {
  if ((device->format & FMT_COLOR_MASK) != FMT_SEPARATION) return;
  SpotInk inks[PICTURE_MAX_INKS];
  const int32_t count = picture_inks(picture, inks);
  for (int32_t j = 0; j < count; ++j) {
    const SpotInk* ink = &inks[j];
    call_log("display separation %d %s %u %u %u %u", j, ink->name, ink->cyan, ink->magenta,
             ink->yellow, ink->black);
    if (host->callbacks && host->callbacks->separation)
      host->callbacks->separation(host->handle, device, j, ink->name, ink->cyan, ink->magenta,
                                  ink->yellow, ink->black);
  }
}

void render_bands(const DeviceHost* host, PageDevice* device, const Picture* picture,
                  const RenderSettings* settings) {
  // With 100 rows and a band_height of 32 the bands have 32, 32, 32 and 4 rows. band_height must
  // be above 0, as top moves on by it.
  for (int32_t top = 0; top < picture->height; top += settings->band_height) {
    const int32_t rows = picture->height - top < settings->band_height ? picture->height - top
                                                                       : settings->band_height;
    wait_for_band_gate(settings->band_gate);
    encode_rows(picture, device->format, device->bitmap, device->raster, top, rows);
    // The update follows the encoding, so the rows it announces are already in the bitmap.
    call(host, &DisplayCallbackTable::update, device, "update");
    if (settings->band_delay_ms > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(settings->band_delay_ms));
  }
}

// A zeroed bitmap for the picture in the settings' format, described in
// `bitmap`; false with the reason in `message`.
bool new_bitmap(const Picture* picture, const RenderSettings* settings, PageDevice* bitmap,
                char* message, size_t message_size) {
  const int32_t raster = encoder_raster(settings->format, picture->width, settings->raster_pad);
  if (raster < 0) {
    snprintf(message, message_size, "the page is too wide for format %u", settings->format);
    return false;
  }
  // Zeroed memory gives the bands not yet rendered a fixed content. Both factors are widened
  // first, since the product can exceed int32_t.
  bitmap->bitmap = static_cast<uint8_t*>(
      calloc(static_cast<size_t>(raster) * static_cast<size_t>(picture->height), 1));
  if (!bitmap->bitmap) {
    snprintf(message, message_size, "not enough memory for the page");
    return false;
  }
  bitmap->width = picture->width;
  bitmap->height = picture->height;
  bitmap->raster = raster;
  bitmap->format = settings->format;
  return true;
}

// The size call with the new bitmap, then the page rendered on it; the old
// bitmap is freed only once presize holds the program off it.
void render_page(const DeviceHost* host, PageDevice* device, const PageDevice* bitmap,
                 const Picture* picture, const RenderSettings* settings) {
  call(host, &DisplayCallbackTable::presize, device, "presize");
  free(device->bitmap);
  // The device owns the bitmap from here on; the caller's PageDevice only carried it. The fields
  // are set before call_size, which reads its arguments from the device.
  device->bitmap = bitmap->bitmap;
  device->width = bitmap->width;
  device->height = bitmap->height;
  device->raster = bitmap->raster;
  device->format = bitmap->format;
  call_size(host, device);
  call_separations(host, device, picture);
  render_bands(host, device, picture, settings);
  call(host, &DisplayCallbackTable::sync, device, "sync");
  call(host, &DisplayCallbackTable::page, device, "page");
}

}  // namespace

PageDevice* device_show_page(const DeviceHost* host, const Picture* picture,
                             const RenderSettings* settings, char* message, size_t message_size) {
  PageDevice bitmap = {};
  if (!new_bitmap(picture, settings, &bitmap, message, message_size)) return nullptr;
  // Zeroed, so that bitmap is null and the free in render_page does nothing for a first page.
  PageDevice* device = static_cast<PageDevice*>(calloc(1, sizeof(PageDevice)));
  if (!device) {
    // No device owns the bitmap yet, so it has to be freed here.
    free(bitmap.bitmap);
    snprintf(message, message_size, "not enough memory for the page");
    return nullptr;
  }
  call(host, &DisplayCallbackTable::open, device, "open");
  render_page(host, device, &bitmap, picture, settings);
  return device;
}

int32_t device_show_next_page(const DeviceHost* host, PageDevice* device, const Picture* picture,
                              const RenderSettings* settings, char* message, size_t message_size) {
  PageDevice bitmap = {};
  // On failure the device keeps the bitmap of its previous page, since nothing has been freed or
  // called yet.
  if (!new_bitmap(picture, settings, &bitmap, message, message_size)) return -1;
  render_page(host, device, &bitmap, picture, settings);
  return 0;
}

void device_close_page(const DeviceHost* host, PageDevice* device) {
  // Both calls pass the device pointer, so the memory goes only after them.
  call(host, &DisplayCallbackTable::preclose, device, "preclose");
  call(host, &DisplayCallbackTable::close, device, "close");
  free(device->bitmap);
  free(device);
}

void device_open_trace(const DeviceHost* host) {
  call(host, &DisplayCallbackTable::open, nullptr, "open");
}

void device_sync_trace(const DeviceHost* host) {
  call(host, &DisplayCallbackTable::sync, nullptr, "sync");
}

void device_close_trace(const DeviceHost* host) {
  call(host, &DisplayCallbackTable::preclose, nullptr, "preclose");
  call(host, &DisplayCallbackTable::close, nullptr, "close");
}

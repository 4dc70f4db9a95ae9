#include "interp/image_registry.h"

#include <cstdlib>
#include <cstring>

DisplayImage* g_image_list = nullptr;

namespace {

constexpr int32_t FIRST_UPDATE_INTERVAL = 1;

}  // namespace

DisplayImage* image_new(void* handle, void* device) {
  // Zero-filled, so the record starts with no window, bitmap, flags or
  // separations.
  DisplayImage* image = static_cast<DisplayImage*>(calloc(1, sizeof(DisplayImage)));
  if (image == nullptr) return nullptr;
  image->handle = handle;
  image->device = device;
  image->update_tick = IMAGE_UPDATE_TICK_MS;
  image->update_interval = FIRST_UPDATE_INTERVAL;
  image->mutex = IMAGE_NO_MUTEX;
  image->next = g_image_list;
  g_image_list = image;
  return image;
}

DisplayImage* image_find(void* handle, void* device) {
  for (DisplayImage* image = g_image_list; image != nullptr; image = image->next) {
    if (image->handle == handle && image->device == device) return image;
  }
  return nullptr;
}

void image_unlink(DisplayImage* image) {
  if (g_image_list == image) {
    g_image_list = image->next;
    return;
  }
  for (DisplayImage* link = g_image_list; link != nullptr; link = link->next) {
    if (link->next == image) link->next = image->next;
  }
}

int32_t image_set_separation(DisplayImage* image, int32_t index, const char* name, uint16_t cyan,
                             uint16_t magenta, uint16_t yellow, uint16_t black) {
  if (index < 0 || index >= SEPARATION_COUNT) return -1;
  Separation* separation = &image->separations[index];
  separation->used = 1;
  // An interpreter may send no name: that is an unnamed separation. strncpy
  // pads with zeros; the last byte stays the terminator.
  strncpy(separation->name, name != nullptr ? name : "", SEPARATION_NAME_SIZE - 1);
  separation->name[SEPARATION_NAME_SIZE - 1] = '\0';
  separation->cyan = cyan;
  separation->magenta = magenta;
  separation->yellow = yellow;
  separation->black = black;
  return 0;
}

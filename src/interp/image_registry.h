// The records of the open display devices, newest first, as the display
// callbacks keep them on the interpreter's thread.
#pragma once

#include <cstdint>

#include "image/display_image.h"

// Touched only on the interpreter's thread, by the display callbacks.
extern DisplayImage* g_image_list;

DisplayImage* image_new(void* handle, void* device);
DisplayImage* image_find(void* handle, void* device);
void image_unlink(DisplayImage* image);
int32_t image_set_separation(DisplayImage* image, int32_t index, const char* name, uint16_t cyan,
                             uint16_t magenta, uint16_t yellow, uint16_t black);

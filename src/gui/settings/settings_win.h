// The settings store: each kind of image window remembers its placement in
// the current user's registry, and takes its title from the ini file beside
// the executable. Used on the GUI thread only.
#pragma once

#include <cstdint>

#include "image/display_image.h"

enum : int32_t {
  SETTINGS_VALUE_SIZE = 256,
  SETTINGS_TITLE_SIZE = 256,
};

// An ordinary window shows a device's pages; a trace window belongs to a
// record without a device.
enum WindowKind : int32_t {
  WINDOW_KIND_ORDINARY,
  WINDOW_KIND_TRACE,
};

WindowKind window_kind_of(const DisplayImage* image);
// The registry value that holds the kind's placement: "Image" or "Tracer".
const char* window_kind_value_name(WindowKind kind);

// Reads the value `name` into `buffer`; `length` holds the buffer's size on
// entry. Returns 0 with the value's size in `length` and the text terminated
// inside the buffer; -1 with the size needed when the value does not fit; 1
// when the key or the value cannot be read (`length` unchanged).
int32_t settings_get(const char* name, char* buffer, uint32_t* length);

// Stores `text` as the string value `name`, creating the key if need be.
// Returns 0, or -1 on failure.
int32_t settings_set(const char* name, const char* text);

// The kind's built-in title, or the "Title" key of section "Window" in the
// ini file beside the executable.
void settings_get_title(char title[SETTINGS_TITLE_SIZE], WindowKind kind);

// The "InkLimit" key of section "View" in the ini file beside the
// executable, as settings_parse_ink_limit reads it.
int32_t settings_get_ink_limit();

// The "KeepPages" key of section "View", as settings_parse_keep_pages reads
// it.
int32_t settings_get_keep_pages();

// The window class of every image window and its window procedure.
#pragma once

#include <windows.h>

#include "gui/view/image_view.h"
#include "image/display_image.h"
#include "render/draw_win.h"

// What CreateWindowEx's last parameter carries to a new image window: its
// record and its view. The window takes the view over as it is created and
// sets `view` to null; a view still there after a failed creation is the
// caller's to free.
struct ImageWindowStart {
  DisplayImage* image;
  ImageView* view;
};

LRESULT CALLBACK image_wndproc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// The view of an image window; null before it is created and once it is
// destroyed.
ImageView* image_view_of(HWND hwnd);

// Registers the window class IMAGE_WINDOW_CLASS with image_wndproc; a second
// registration fails without effect.
void image_register_class();

// The call that takes every band that the image windows paint:
// SetDIBitsToDevice, or one that a test gives to watch or slow the paints.
// GUI thread only, as the paints are.
void image_windows_use_band_sink(SetDIBitsToDeviceFunction band_sink);

// The window class of every image window and its window procedure.
#pragma once

#include <windows.h>

#include "render/draw_win.h"

LRESULT CALLBACK image_wndproc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Registers the window class IMAGE_WINDOW_CLASS with image_wndproc; a second
// registration fails without effect.
void image_register_class();

// The call that takes every band that the image windows paint:
// SetDIBitsToDevice, or one that a test gives to watch or slow the paints.
// GUI thread only, as the paints are.
void image_windows_use_band_sink(SetDIBitsToDeviceFunction band_sink);

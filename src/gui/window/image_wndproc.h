// The window class of every image window and its window procedure.
#pragma once

#include <windows.h>

LRESULT CALLBACK image_wndproc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Registers the window class IMAGE_WINDOW_CLASS with image_wndproc; a second
// registration fails without effect.
void image_register_class();

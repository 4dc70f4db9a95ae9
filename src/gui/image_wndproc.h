// The window procedure of every image window.
#pragma once

#include <windows.h>

LRESULT CALLBACK image_wndproc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

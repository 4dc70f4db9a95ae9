// Keyboard and dropped files in an image window: the navigation keys scroll
// it, typed characters and dropped files reach the console's input.
#pragma once

#include <windows.h>

// WM_KEYDOWN: eight navigation keys send the window one scroll request each.
LRESULT on_keydown(HWND hwnd, WPARAM wparam);

// WM_CHAR: the character becomes a key-down event in the console's input;
// Ctrl+C raises the console's control event instead.
LRESULT on_char(WPARAM wparam, LPARAM lparam);

// WM_DROPFILES: each file becomes a command line that runs it, typed into
// the window character by character; ends in the default window procedure.
LRESULT on_drop_files(HWND hwnd, WPARAM wparam, LPARAM lparam);

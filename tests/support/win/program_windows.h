// Finding, placing and waiting for the program's image windows, in the test's
// own process or in a program it started.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "support/win/gui_harness.h"

// The top-level windows of the class "Tavrel Image" that a process owns.
std::vector<HWND> program_windows(DWORD process_id);

// Waits until the window manager has done with the windows: their
// rectangles have stayed the same for a while. On Windows the rectangle is final when
// SetWindowPos or ShowWindow returns; under Wine with openbox the window
// manager's answer to a restore, move or maximise may come later and move
// the window once more. False when they still move after `timeout_ms`.
bool windows_settled(const std::vector<HWND>& windows, DWORD timeout_ms = WAIT_LIMIT_MS);
bool window_settled(HWND hwnd, DWORD timeout_ms = WAIT_LIMIT_MS);

// Moves and sizes each window to its outer rectangle without activating it,
// again if the window manager moves it back; true once they all stand there
// with their client areas on the screen.
bool place_windows(const std::vector<HWND>& windows, const std::vector<RECT>& places);
bool place_window(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height);

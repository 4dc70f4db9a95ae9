// The readout's tooltips as a test sees them, and the cursor put over a
// window as the user would put it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The tooltip windows of the thread that owns `hwnd`, in whichever process.
std::vector<HWND> tooltips_of_thread(HWND hwnd);

// The text a visible tooltip of the window's thread shows, asked of the
// tooltip itself: GetWindowText of another process's window would read only
// the caption that Windows keeps for it. "(hidden)" when none is visible.
std::string shown_tip(HWND hwnd);

// Puts the cursor on client point (x, y). The window hears of it from the
// test at once (Wine passes the pointer's motion on a little later, to the
// same point); the real cursor must be there too, or the leave tracking would
// find it outside and hide the tip.
void move_cursor(HWND hwnd, int32_t x, int32_t y);

// A log of the messages that bear on what the GUI thread's image windows show
// (painting, erasing, showing, moving and sizing), each with the window's
// rectangle and visible region as the message arrives, for a test to print
// when a window shows something it should not.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Starts logging the image windows of the harness's GUI thread; the log is
// empty.
void window_message_log_start();
void window_message_log_stop();
void window_message_log_clear();
std::vector<std::string> window_message_log_lines();

// Where the window is and what of it can be seen: its outer rectangle, its
// client area on the screen, the rectangles of its visible region and its
// update region, and whether it is minimised and visible.
std::string window_state_text(HWND hwnd);

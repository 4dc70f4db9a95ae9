#pragma once

#include <cstdint>

#include "image/win_types.h"
#include "interp/tvapi.h"

// The one callback table handed to the interpreter.
extern DisplayCallbackTable g_display_callbacks;

// Tells the callbacks the thread that every image message is posted to, the
// key that the thread expects with an open message, the window that gets
// the foreground back when a device's window closes while it has it, and how
// many pages each device keeps (0: none). Called once by the run, after the
// GUI thread has answered and before the table is handed to the interpreter.
void display_callbacks_connect(uint32_t gui_thread_id, uintptr_t open_key, HWND console_window,
                               int32_t keep_pages);

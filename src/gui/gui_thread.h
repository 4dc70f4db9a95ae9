#pragma once

#include <atomic>
#include <cstdint>

#include "image/display_image.h"

// Written by the GUI thread as its first action; every thread message of the
// program is posted to it.
extern std::atomic<uint32_t> g_gui_thread_id;
// Set by the interpreter run just before it posts WM_QUIT.
extern std::atomic<int32_t> g_gui_quit;
// Written by the GUI thread before its identifier: a value that no other
// process knows. The open message, the one message that makes the GUI thread
// take an lParam for a new record, carries it as its wParam.
extern std::atomic<uintptr_t> g_image_open_key;

// The GUI thread's body; the argument is not used.
void __cdecl gui_thread_main(void* argument);

// Destroys the record's window and GDI objects and frees the record.
void image_destroy(DisplayImage* image);
// After a size call: refreshes the menu and fits the view to the new bitmap.
void image_on_size(DisplayImage* image);
// Stops the repaint timer, repaints at once and refreshes the menu.
void image_on_sync(DisplayImage* image);
// Restores and raises the window, then as image_on_sync.
void image_on_page(DisplayImage* image);
// Starts the repaint timer for a bitmap that is being rendered, when the
// record has a window.
void image_start_update_timer(DisplayImage* image);
// Repaints the window at once (creating it again if the user closed it) and
// adapts the repaint interval to the repaint's duration.
void image_repaint_now(DisplayImage* image);

// The GUI thread: it owns every image window, takes the image messages off
// its queue (in its own loop, or through a hook in a modal loop) and hands
// each one about a record it knows to its handler.
#pragma once

#include <atomic>
#include <cstdint>

// Written by the GUI thread as its first action; every thread message of the
// program is posted to it.
extern std::atomic<uint32_t> g_gui_thread_id;
// Set by the interpreter run just before it posts WM_QUIT.
extern std::atomic<int32_t> g_gui_quit;
// Written by the GUI thread before its identifier: a value that no other
// process knows. The open message, the one message that makes the GUI thread
// take an lParam for a new record, carries it as its wParam.
extern std::atomic<uintptr_t> g_image_open_key;
// Written by the GUI thread before its identifier as well: how many pages
// each device keeps, from the ini file, for the run to hand the callbacks.
extern std::atomic<int32_t> g_keep_pages;

// The GUI thread's body; the argument is not used.
void __cdecl gui_thread_main(void* argument);

// Waits at most `timeout_ms` milliseconds for the thread named by
// g_gui_thread_id to have its message queue, so that posts to it succeed;
// returns at once when it has one, and whether it has.
bool gui_thread_wait_for_queue(uint32_t timeout_ms);

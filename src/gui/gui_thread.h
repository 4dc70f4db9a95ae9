#pragma once

#include <atomic>
#include <cstdint>

// Written by the GUI thread as its first action; every thread message of the
// program is posted to it.
extern std::atomic<uint32_t> g_gui_thread_id;
// Set by the interpreter run just before it posts WM_QUIT.
extern std::atomic<int32_t> g_gui_quit;

// The GUI thread's body; the argument is not used.
void __cdecl gui_thread_main(void* argument);

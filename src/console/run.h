#pragma once

#include <cstdint>

#include "image/win_types.h"

extern void* g_instance;
// The window in the foreground when the run began, normally the console.
extern HWND g_console_window;

// Runs one interpreter instance over the UTF-8 arguments (argv[0] is the
// program name) and returns the process exit status.
int32_t run_interpreter(int32_t argc, char** argv);

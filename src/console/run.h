#pragma once

#include <cstdint>

extern void* g_instance;

// Runs one interpreter instance over the UTF-8 arguments (argv[0] is the
// program name) and returns the process exit status.
int32_t run_interpreter(int32_t argc, char** argv);

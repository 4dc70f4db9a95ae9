/*
 * Wraps the interpreter run between converting the arguments and freeing them, with the console
 * switched to UTF-8 meanwhile.
 */
#include "console/entry.h"

#include <windows.h>

#include <cstdio>

#include "console/run.h"

int32_t console_entry(int32_t argc, const char16_t* const* argv, const ArgumentAllocator* allocator) {
  char** arguments = arguments_to_utf8(argc, argv, allocator);
  if (!arguments) {
    fprintf(stderr, "Tavrel failed to initialise due to malloc failure\n");
    return -1;
  }
  // The code page belongs to the console, which can outlive this process, so it is put back
  // afterwards.
  const UINT previous_code_page = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  const int32_t result = run_interpreter(argc, arguments);
  SetConsoleOutputCP(previous_code_page);
  arguments_free(argc, arguments, allocator);
  return result;
}

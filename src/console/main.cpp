// Process entry: converts the wide-character arguments to UTF-8 and runs the
// interpreter over them with the console's output code page set to UTF-8.
#include <windows.h>

#include <cstdio>

#include "console/arguments.h"
#include "console/run.h"

int wmain(int argc, wchar_t** argv) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");
  char** arguments =
      arguments_to_utf8(argc, reinterpret_cast<const char16_t* const*>(argv), &g_standard_allocator);
  if (!arguments) {
    fprintf(stderr, "Tavrel failed to initialise due to malloc failure\n");
    return -1;
  }
  const UINT previous_code_page = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  const int32_t result = run_interpreter(argc, arguments);
  SetConsoleOutputCP(previous_code_page);
  arguments_free(argc, arguments);
  return result;
}

#include "test_hooks.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Reads the process environment itself: the library carries its own copy of
// the C runtime, whose getenv does not see variables that the program (or a
// test in the same process) sets after start-up.
bool read_variable(const char* name, char* value, size_t size) {
#ifdef _WIN32
  const DWORD length = GetEnvironmentVariableA(name, value, static_cast<DWORD>(size));
  return length > 0 && length < size;
#else
  const char* text = getenv(name);
  if (!text || strlen(text) >= size) return false;
  strcpy(value, text);
  return *value != '\0';
#endif
}

}  // namespace

void call_log(const char* format, ...) {
  char path[1024];
  if (!read_variable("TVRL_CALL_LOG", path, sizeof path)) return;
  FILE* log = fopen(path, "ab");
  if (!log) return;
  va_list arguments;
  va_start(arguments, format);
  vfprintf(log, format, arguments);
  va_end(arguments);
  fputc('\n', log);
  fclose(log);
}

int32_t injected_result(const char* function, int32_t result) {
  char name[64];
  snprintf(name, sizeof name, "TVRL_RESULT_%s", function);
  char text[32];
  if (!read_variable(name, text, sizeof text)) return result;
  char* end;
  const long value = strtol(text, &end, 10);
  return *end == '\0' ? static_cast<int32_t>(value) : result;
}

void wait_for_band_gate(const char* gate) {
#ifdef _WIN32
  if (*gate == '\0') return;
  HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, gate);
  if (!event) return;
  WaitForSingleObject(event, BAND_GATE_LIMIT_MS);
  CloseHandle(event);
#else
  (void)gate;
#endif
}

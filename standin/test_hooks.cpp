#include "test_hooks.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void call_log(const char* format, ...) {
  const char* path = getenv("TVRL_CALL_LOG");
  if (!path || !*path) return;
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
  const char* text = getenv(name);
  if (!text || !*text) return result;
  char* end;
  const long value = strtol(text, &end, 10);
  return *end == '\0' ? static_cast<int32_t>(value) : result;
}

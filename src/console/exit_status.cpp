#include "console/exit_status.h"

#include "interp/tvapi.h"

int32_t run_result(int32_t r, int32_t e) {
  // Needing more input at the end of the job is no error.
  const int32_t settled = r == TVAPI_NEED_INPUT ? TVAPI_OK : r;
  if (settled == TVAPI_OK) return e;
  if (settled == TVAPI_QUIT && e != 0) return e;
  return settled;
}

int32_t exit_status_for_result(int32_t result) {
  switch (result) {
    case TVAPI_OK:
    case TVAPI_QUIT:
    case TVAPI_INFO:
      return 0;
    case TVAPI_FATAL:
      return 1;
    default:
      return 255;
  }
}

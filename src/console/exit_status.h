#pragma once

#include <cstdint>

// The result of a run from the last call's result `r` and the result `e` of
// the library's exit call.
int32_t run_result(int32_t r, int32_t e);

// The process exit status for a run result.
int32_t exit_status_for_result(int32_t result);

// The status after the argument vector could not be allocated: a failure,
// never reported as success.
enum : int32_t { EXIT_STATUS_NO_MEMORY = 255 };

// Hooks through which tests watch and steer the stand-in library: every call
// can be written to a log file, and each function's result can be set.
//   TVRL_CALL_LOG=path          append one line per call to path
//   TVRL_RESULT_<function>=n    return n from tvapi_<function> (e.g. TVRL_RESULT_exit)
#pragma once

#include <cstdint>

// Appends one line, formatted as printf does, to the call log if one is set.
void call_log(const char* format, ...);

// The result set for `function` (the name after "tvapi_"), or `result`.
int32_t injected_result(const char* function, int32_t result);

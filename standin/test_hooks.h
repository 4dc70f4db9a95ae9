// Hooks through which tests watch and steer the stand-in library: every call
// can be written to a log file, and each function's result can be set.
//   TVRL_CALL_LOG=path          append one line per call to path
//   TVRL_RESULT_<function>=n    return n from tvapi_<function> (e.g. TVRL_RESULT_exit)
// and a page can be rendered a band at a time on a test's word
// (-dStandinBandGate=NAME).
#pragma once

#include <cstdint>

enum : int32_t {
  // Room for a band gate's name and its terminator.
  BAND_GATE_NAME_SIZE = 64,
  // The longest a band waits for its gate: a test that went away without
  // opening it leaves the run slow, never stuck.
  BAND_GATE_LIMIT_MS = 60000,
};

// Appends one line, formatted as printf does, to the call log if one is set.
void call_log(const char* format, ...);

// The result set for `function` (the name after "tvapi_"), or `result`.
int32_t injected_result(const char* function, int32_t result);

// Waits until the auto-reset event named `gate` (a test's) is set, for at
// most BAND_GATE_LIMIT_MS; returns at once when the name is empty or no such
// event exists. Only Windows has named events; elsewhere it returns at once.
void wait_for_band_gate(const char* gate);

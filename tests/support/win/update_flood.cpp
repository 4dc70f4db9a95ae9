#include "support/win/update_flood.h"

#include <windows.h>

#include <string>

#include "support/win/call_log.h"
#include "support/win/gui_harness.h"
#include "support/win/netpbm_page.h"
#include "support/win/program_windows.h"
#include "support/win/settings_key.h"
#include "support/win/stopwatch.h"

namespace {

// Bounds that only a stalled run reaches: the window's first appearance, the
// whole page, the program's end after "quit".
constexpr DWORD WINDOW_LIMIT_MS = 20000;
constexpr DWORD PAGE_LIMIT_MS = 120000;
constexpr uint32_t FINISH_LIMIT_MS = 30000;

HWND first_image_window(const ProgramSession& session) {
  const std::vector<HWND> windows = program_windows(GetProcessId(session.process));
  return windows.empty() ? nullptr : windows[0];
}

// The time the window took to answer one WM_NULL, or a negative time when
// it gave no answer within the time-out.
double probe_window(HWND window, uint32_t timeout_ms) {
  DWORD_PTR result;
  const double start = now_microseconds();
  if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, timeout_ms, &result)) return -1;
  return now_microseconds() - start;
}

// Probes the window, one probe after another, until the log shows the page
// call, the window is gone or a probe goes unanswered.
void probe_until_page_shown(HWND window, const CallLogFile& log, uint32_t probe_timeout_ms,
                            UpdateFlood* flood) {
  const DWORD start = GetTickCount();
  while (IsWindow(window) && GetTickCount() - start < PAGE_LIMIT_MS) {
    if (call_log_count(log.lines(), "display page") > 0) {
      flood->page_shown = true;
      return;
    }
    const double answer_us = probe_window(window, probe_timeout_ms);
    if (answer_us < 0) {
      flood->window_hung = true;
      return;
    }
    flood->answers_us.push_back(answer_us);
  }
}

}  // namespace

UpdateFlood run_update_flood(uint32_t probe_timeout_ms) {
  // The program stores its window's place when the run ends.
  SettingsKeyGuard settings;
  UpdateFlood flood = {};
  const std::string page = temp_path("flood") + ".pgm";
  if (!write_grey_page(page, FLOOD_PAGE_WIDTH, FLOOD_PAGE_ROWS)) return flood;
  CallLogFile log;
  // One row per band: one update call per row.
  ProgramSession session = start_program("tavrelc.exe",
                                         {"-dStandinBandHeight=1", "-dStandinCommands", page},
                                         {log.environment_entry()});
  HWND window = nullptr;
  flood.window_found = wait_until(
      [&] { return (window = first_image_window(session)) != nullptr; }, WINDOW_LIMIT_MS);
  if (flood.window_found) {
    // Shown normally, so that the repaint timer paints while the rows
    // arrive; the first answer, which waits for the restore, is not timed.
    ShowWindowAsync(window, SW_RESTORE);
    flood.window_hung = probe_window(window, probe_timeout_ms) < 0;
    if (!flood.window_hung) probe_until_page_shown(window, log, probe_timeout_ms, &flood);
  }
  write_input(&session, "quit\n");
  flood.run = finish_program(&session, FINISH_LIMIT_MS);
  flood.update_calls = call_log_count(log.lines(), "display update");
  DeleteFileA(page.c_str());
  return flood;
}

/*
 * Finds a process's image windows by class name and owner, and moves windows to given rectangles
 * while tolerating a window manager that answers late. Placement builds on settling: place_windows
 * requests the positions, polls until they hold, lets the windows settle and checks the positions
 * again, repeating the request when that fails. The functions for one window wrap it in a list of
 * one.
 */
#include "support/win/program_windows.h"

#include <cstring>

#include "support/win/gui_harness.h"
#include "support/win/window_pixels.h"

namespace {

struct WindowSearch {
  DWORD process_id;
  std::vector<HWND> found;
};

BOOL CALLBACK note_program_window(HWND hwnd, LPARAM data) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  char class_name[64] = {};
  GetClassNameA(hwnd, class_name, sizeof class_name);
  if (owner == search->process_id && strcmp(class_name, "Tavrel Image") == 0)
    search->found.push_back(hwnd);
  // TRUE keeps EnumWindows going, so all matching windows are collected and not just the first.
  return TRUE;
}

}  // namespace

std::vector<HWND> program_windows(DWORD process_id) {
  WindowSearch search = {process_id, {}};
  EnumWindows(note_program_window, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool windows_settled(const std::vector<HWND>& windows, DWORD timeout_ms) {
  constexpr int32_t STILL_POLLS = 10;
  std::vector<RECT> last(windows.size());
  for (size_t i = 0; i < windows.size(); ++i) GetWindowRect(windows[i], &last[i]);
  int32_t still = 0;
  return wait_until(
      [&] {
        bool moved = false;
        for (size_t i = 0; i < windows.size(); ++i) {
          RECT now = {};
          GetWindowRect(windows[i], &now);
          moved = moved || !EqualRect(&now, &last[i]);
          last[i] = now;
        }
        // One movement of any window starts the count again, so ten quiet polls in a row, about
        // 200 ms at 20 ms each, are needed.
        still = moved ? 0 : still + 1;
        Sleep(20);
        return still >= STILL_POLLS;
      },
      timeout_ms);
}

bool window_settled(HWND hwnd, DWORD timeout_ms) { return windows_settled({hwnd}, timeout_ms); }

bool place_windows(const std::vector<HWND>& windows, const std::vector<RECT>& places) {
  // How long the window manager has to carry out one request before the
  // windows are moved again; together the requests wait up to WAIT_LIMIT_MS.
  constexpr DWORD ATTEMPT_MS = 5000;
  constexpr DWORD ATTEMPTS = WAIT_LIMIT_MS / ATTEMPT_MS;
  const auto placed = [&] {
    // `places` is indexed like `windows` and must be at least as long.
    for (size_t i = 0; i < windows.size(); ++i) {
      RECT outer = {};
      GetWindowRect(windows[i], &outer);
      if (!EqualRect(&outer, &places[i]) || !client_is_visible(windows[i])) return false;
    }
    return true;
  };
  for (DWORD attempt = 0; attempt < ATTEMPTS; ++attempt) {
    for (size_t i = 0; i < windows.size(); ++i) {
      const RECT& place = places[i];
      SetWindowPos(windows[i], HWND_TOP, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, SWP_NOACTIVATE);
    }
    // The positions are checked again after settling, since a late answer from the window manager
    // may have moved a window that had already matched.
    if (wait_until(placed, ATTEMPT_MS) && windows_settled(windows) && placed()) return true;
  }
  return placed();
}

bool place_window(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height) {
  return place_windows({hwnd}, {{x, y, x + width, y + height}});
}

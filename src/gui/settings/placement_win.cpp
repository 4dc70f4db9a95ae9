/*
 * Reads and stores window placements through the settings store, rejecting a stored one that no
 * monitor would show. A read passes through settings_get, placement_parse and a walk over the
 * monitors, and stops at the first that fails. WorkAreaSearch carries the rectangle into the walk
 * and the answer out.
 */
#include "gui/settings/placement_win.h"

#include <windows.h>

#include "gui/settings/settings_win.h"

namespace {

struct WorkAreaSearch {
  Placement placement;
  bool found;
};

BOOL CALLBACK find_work_area(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  WorkAreaSearch* search = reinterpret_cast<WorkAreaSearch*>(data);
  MONITORINFO info = {};
  // GetMonitorInfoA fails unless the size is set beforehand.
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(monitor, &info) &&
      placement_overlaps(search->placement, info.rcWork.left, info.rcWork.top, info.rcWork.right,
                         info.rcWork.bottom)) {
    search->found = true;
    return FALSE;
  }
  return TRUE;
}

bool is_on_some_work_area(const Placement& placement) {
  WorkAreaSearch search = {placement, false};
  // The return value says nothing here: it is zero also when the callback stops the walk at a
  // match.
  EnumDisplayMonitors(nullptr, nullptr, find_work_area, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

bool placement_read_stored(const char* name, Placement* placement) {
  char text[SETTINGS_VALUE_SIZE];
  uint32_t length = sizeof text;
  if (settings_get(name, text, &length) != 0) return false;
  // The placement is filled in before the monitor test, so it may have changed even when the
  // result is false.
  return placement_parse(text, placement) == 0 && is_on_some_work_area(*placement);
}

void placement_store(const char* name, const Placement& placement) {
  char text[PLACEMENT_TEXT_SIZE];
  placement_format(placement, text);
  settings_set(name, text);
}

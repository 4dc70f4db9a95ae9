/*
 * Finds the tooltips of a window's thread, reads the text of the first visible one, and simulates
 * pointer movement by setting the real cursor and sending the matching mouse message.
 */
#include "support/win/tooltips.h"

namespace {

constexpr char TOOLTIP_CLASS[] = "tooltips_class32";

bool is_tooltip(HWND hwnd) {
  char name[64] = "";
  GetClassNameA(hwnd, name, sizeof name);
  // Window class names ignore case in Windows, so the comparison does too.
  return _stricmp(name, TOOLTIP_CLASS) == 0;
}

BOOL CALLBACK collect_tooltip(HWND hwnd, LPARAM found) {
  if (is_tooltip(hwnd)) reinterpret_cast<std::vector<HWND>*>(found)->push_back(hwnd);
  return TRUE;
}

}  // namespace

std::vector<HWND> tooltips_of_thread(HWND hwnd) {
  std::vector<HWND> found;
  EnumThreadWindows(GetWindowThreadProcessId(hwnd, nullptr), collect_tooltip,
                    reinterpret_cast<LPARAM>(&found));
  return found;
}

std::string shown_tip(HWND hwnd) {
  for (HWND tip : tooltips_of_thread(hwnd)) {
    if (!IsWindowVisible(tip)) continue;
    char text[2048] = "";
    SendMessageA(tip, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
  }
  return "(hidden)";
}

void move_cursor(HWND hwnd, int32_t x, int32_t y) {
  POINT screen = {x, y};
  ClientToScreen(hwnd, &screen);
  SetCursorPos(screen.x, screen.y);
  // The message carries client coordinates, so it takes the original x and y and not the converted
  // screen point.
  SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

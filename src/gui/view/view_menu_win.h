// Setting the state of an item of an image window's system menu by its
// command: its check mark, and whether it is greyed.
#pragma once

#include <windows.h>

#include <cstdint>

inline void menu_check(HMENU menu, uint32_t command, bool checked) {
  CheckMenuItem(menu, command, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

inline void menu_enable(HMENU menu, uint32_t command, bool enabled) {
  EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// Reading an image window's system menu the way a test checks it: items by
// command identifier, in the order they stand.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct MenuItem {
  UINT command;  // 0 for a separator
  bool separator;
  bool checked;
  bool grayed;
  std::string text;
};

std::vector<MenuItem> system_menu_items(HWND hwnd);
// The items after the program's fixed ones (the separation items), in order.
std::vector<MenuItem> separation_menu_items(HWND hwnd);
// The item with this command, or one with command 0 and empty text if none.
MenuItem system_menu_item(HWND hwnd, UINT command);

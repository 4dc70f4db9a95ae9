/*
 * Copies a window's system menu into plain items and searches such copies by command. Both
 * searches start from system_menu_items, so each call sees the menu as it stands at that moment.
 */
#include "support/win/system_menu.h"

#include "image/display_image.h"

namespace {

constexpr int TEXT_SIZE = 256;
// The fixed items that follow "Show as Gray": one separator.
constexpr size_t ITEMS_AFTER_SHOW_AS_GRAY = 2;

}  // namespace

std::vector<MenuItem> system_menu_items(HWND hwnd) {
  std::vector<MenuItem> items;
  // FALSE asks for the window's current menu; TRUE would reset it to the default and lose added
  // items.
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  const int count = GetMenuItemCount(menu);
  // A failed count is -1, so the loop does not run and the list is empty.
  for (int position = 0; position < count; ++position) {
    const UINT state = GetMenuState(menu, position, MF_BYPOSITION);
    MenuItem item;
    item.separator = (state & MF_SEPARATOR) != 0;
    item.checked = (state & MF_CHECKED) != 0;
    item.grayed = (state & MF_GRAYED) != 0;
    item.command = item.separator ? 0 : GetMenuItemID(menu, position);
    char text[TEXT_SIZE] = {};
    if (!item.separator) GetMenuStringA(menu, position, text, TEXT_SIZE, MF_BYPOSITION);
    item.text = text;
    items.push_back(item);
  }
  return items;
}

std::vector<MenuItem> separation_menu_items(HWND hwnd) {
  const std::vector<MenuItem> items = system_menu_items(hwnd);
  for (size_t i = 0; i < items.size(); ++i) {
    // With the command at index 8, the result starts at index 10: 11 items give one, while 10 or 9
    // give none.
    if (items[i].command == MENU_SHOW_AS_GRAY && i + ITEMS_AFTER_SHOW_AS_GRAY <= items.size()) {
      return std::vector<MenuItem>(items.begin() + static_cast<long long>(i + ITEMS_AFTER_SHOW_AS_GRAY),
                                   items.end());
    }
  }
  return {};
}

MenuItem system_menu_item(HWND hwnd, UINT command) {
  for (const MenuItem& item : system_menu_items(hwnd)) {
    if (!item.separator && item.command == command) return item;
  }
  return MenuItem{0, false, false, false, ""};
}

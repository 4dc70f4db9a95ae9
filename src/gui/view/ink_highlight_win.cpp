/*
 * Keeps the highlight's switch and limit in the image record and carries them to the system menu,
 * the title and the stored settings. The limit is read just when the switch comes on, so it has a
 * meaning only while the switch is set. Toggling updates the record and the menu item; storing the
 * state and redrawing the title are left to the caller.
 */
#include "gui/view/ink_highlight_win.h"

#include <cstdio>

#include "gui/settings/settings_win.h"
#include "gui/view/view_menu.h"
#include "gui/view/view_menu_win.h"
#include "gui/view/zoom_win.h"
#include "image/format_word.h"

namespace {

const char INK_HIGHLIGHT_VALUE_NAME[] = "InkHighlight";
const char INK_HIGHLIGHT_TEXT[] = "Highlight Ink Over Limit";

bool page_has_inks(const DisplayImage* image) { return format_has_separations(image->format); }

}  // namespace

void ink_highlight_append_menu_item(HMENU menu) {
  AppendMenuA(menu, MF_STRING, MENU_INK_HIGHLIGHT, INK_HIGHLIGHT_TEXT);
}

bool ink_highlight_is_command(WPARAM wparam) {
  return view_menu_command(wparam) == MENU_INK_HIGHLIGHT;
}

void toggle_ink_highlight(HWND hwnd, DisplayImage* image) {
  if (!page_has_inks(image)) return;
  image->ink_highlight = !image->ink_highlight;
  if (image->ink_highlight) image->ink_limit = settings_get_ink_limit();
  ink_highlight_refresh_menu(hwnd, image);
}

void ink_highlight_refresh_menu(HWND hwnd, const DisplayImage* image) {
  if (!zoom_applies(image)) return;
  // FALSE hands back the window's own menu to change; TRUE would reset it to the default and lose
  // the added items.
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  menu_check(menu, MENU_INK_HIGHLIGHT, image->ink_highlight);
  menu_enable(menu, MENU_INK_HIGHLIGHT, page_has_inks(image));
}

void ink_highlight_title_note(const DisplayImage* image, char note[INK_NOTE_SIZE]) {
  note[0] = '\0';
  // The switch can stay on while a page without inks is in the record, so both are tested.
  if (image->ink_highlight && page_has_inks(image)) {
    snprintf(note, INK_NOTE_SIZE, "ink over %d%%", static_cast<int>(image->ink_limit));
  }
}

void ink_highlight_read_setting(DisplayImage* image) {
  image->ink_highlight = zoom_applies(image) && settings_get_switch(INK_HIGHLIGHT_VALUE_NAME);
  if (image->ink_highlight) image->ink_limit = settings_get_ink_limit();
}

void ink_highlight_store_setting(const DisplayImage* image) {
  if (zoom_applies(image)) settings_set_switch(INK_HIGHLIGHT_VALUE_NAME, image->ink_highlight);
}

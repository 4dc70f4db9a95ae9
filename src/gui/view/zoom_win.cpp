/*
 * Turns zoom commands and wheel notches into a new zoom for an ordinary image window, and shows
 * the record's zoom in the system menu, the title and the stored settings. The command and notch
 * functions only compute: they start from the record's current scale and hand the result back
 * through a pointer, leaving the record as it was. Only reading the setting writes the record's
 * zoom mode and step.
 */
#include "gui/view/zoom_win.h"

#include "gui/settings/settings_win.h"
#include "gui/view/ink_highlight_win.h"
#include "gui/view/view_geometry.h"
#include "gui/view/view_menu_win.h"

namespace {

const char ZOOM_VALUE_NAME[] = "ImageZoom";

struct ZoomMenuItem {
  uint32_t command;
  const char* text;
};

// Both the menu's order and the test for zoom commands come from this table. A new entry also
// needs a case in zoom_for_command, which otherwise returns false for it.
const ZoomMenuItem ZOOM_MENU_ITEMS[] = {
    {MENU_ZOOM_IN, "Zoom In"},       {MENU_ZOOM_OUT, "Zoom Out"},
    {MENU_ACTUAL_SIZE, "Actual Size"}, {MENU_FIT_PAGE, "Fit Page"},
    {MENU_FIT_WIDTH, "Fit Width"},
};

// The zoom one step from the current scale, which a fit mode may have put
// between two steps.
bool next_zoom(const DisplayImage* image, int32_t direction, Zoom* zoom) {
  int32_t step = 0;
  // On failure the caller's zoom stays untouched, since the step goes into a local first.
  if (!zoom_next_step(view_ratio(image), direction, &step)) return false;
  *zoom = {ZOOM_STEP, step};
  return true;
}

}  // namespace

bool zoom_applies(const DisplayImage* image) {
  return window_kind_of(image) == WINDOW_KIND_ORDINARY;
}

Zoom zoom_of(const DisplayImage* image) { return {image->zoom_mode, image->zoom_step}; }

bool zoom_is_command(WPARAM wparam) {
  const uint32_t command = view_menu_command(wparam);
  for (const ZoomMenuItem& item : ZOOM_MENU_ITEMS) {
    if (item.command == command) return true;
  }
  return false;
}

bool zoom_for_command(const DisplayImage* image, WPARAM wparam, Zoom* zoom) {
  switch (view_menu_command(wparam)) {
    case MENU_ZOOM_IN:
      return next_zoom(image, 1, zoom);
    case MENU_ZOOM_OUT:
      return next_zoom(image, -1, zoom);
    case MENU_ACTUAL_SIZE:
      *zoom = {ZOOM_STEP, 0};
      return true;
    case MENU_FIT_PAGE:
      *zoom = {ZOOM_FIT_PAGE, 0};
      return true;
    case MENU_FIT_WIDTH:
      *zoom = {ZOOM_FIT_WIDTH, 0};
      return true;
    default:
      return false;
  }
}

bool zoom_for_notches(const DisplayImage* image, int32_t notches, Zoom* zoom) {
  const int32_t direction = notches > 0 ? 1 : -1;
  ScaleRatio ratio = view_ratio(image);
  bool stepped = false;
  int32_t step = 0;
  // Counts from 0 toward `notches` in its own sign, so 0 notches never enters the loop. At step 7,
  // three notches in reach step 8, then the range ends: the result is step 8 and true.
  for (int32_t i = 0; i != notches && zoom_next_step(ratio, direction, &step); i += direction) {
    ratio = zoom_step_ratio(step);
    *zoom = {ZOOM_STEP, step};
    stepped = true;
  }
  return stepped;
}

void zoom_append_menu_items(HMENU menu) {
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  for (const ZoomMenuItem& item : ZOOM_MENU_ITEMS) {
    AppendMenuA(menu, MF_STRING, item.command, item.text);
  }
}

void zoom_refresh_menu(HWND hwnd, const DisplayImage* image) {
  if (!zoom_applies(image)) return;
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  const Zoom zoom = zoom_of(image);
  int32_t step = 0;
  // The ends are judged by the scale, not the stored step, so they also hold in a fit mode; the
  // step found is discarded.
  menu_enable(menu, MENU_ZOOM_IN, zoom_next_step(view_ratio(image), 1, &step));
  menu_enable(menu, MENU_ZOOM_OUT, zoom_next_step(view_ratio(image), -1, &step));
  menu_check(menu, MENU_ACTUAL_SIZE, zoom_is_actual(zoom));
  menu_check(menu, MENU_FIT_PAGE, zoom.mode == ZOOM_FIT_PAGE);
  menu_check(menu, MENU_FIT_WIDTH, zoom.mode == ZOOM_FIT_WIDTH);
}

void zoom_window_title(const DisplayImage* image, char title[ZOOM_TITLE_SIZE]) {
  char base[SETTINGS_TITLE_SIZE];
  settings_get_title(base, window_kind_of(image));
  char note[INK_NOTE_SIZE];
  ink_highlight_title_note(image, note);
  zoom_title(base, zoom_of(image), note, title);
}

void zoom_show_title(HWND hwnd, const DisplayImage* image) {
  char title[ZOOM_TITLE_SIZE];
  zoom_window_title(image, title);
  SetWindowTextA(hwnd, title);
}

void zoom_read_setting(DisplayImage* image) {
  // A trace window, or a failed read, still gets actual size written to its record.
  Zoom zoom = {ZOOM_STEP, 0};
  char text[SETTINGS_VALUE_SIZE];
  uint32_t length = sizeof text;
  if (zoom_applies(image) && settings_get(ZOOM_VALUE_NAME, text, &length) == 0) {
    zoom = zoom_parse_setting(text);
  }
  image->zoom_mode = zoom.mode;
  image->zoom_step = zoom.step;
}

void zoom_store_setting(const DisplayImage* image) {
  // All ordinary windows share one stored value, which a trace window must not overwrite.
  if (!zoom_applies(image)) return;
  char text[ZOOM_SETTING_SIZE];
  zoom_format_setting(zoom_of(image), text);
  settings_set(ZOOM_VALUE_NAME, text);
}

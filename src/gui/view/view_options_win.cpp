#include "gui/view/view_options_win.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "gui/settings/settings.h"
#include "gui/settings/settings_win.h"
#include "gui/view/coverage_window_win.h"
#include "gui/view/page_steps.h"
#include "gui/view/pixel_readout_win.h"
#include "gui/view/view_geometry.h"
#include "gui/view/view_menu.h"
#include "gui/view/view_menu_win.h"
#include "gui/view/zoom.h"
#include "image/format_word.h"
#include "render/kept_pages_win.h"

namespace {

// Room for the longest text an option stores.
constexpr size_t SETTING_TEXT_SIZE = ZOOM_SETTING_SIZE;

// One item of the view block. A rule left null is "never checked" or
// "always enabled"; `choose` changes the view and is false when it changes
// nothing.
struct ViewItem {
  uint32_t command;
  const char* text;
  bool (*checked)(const DisplayImage* image, const ImageView* view);
  bool (*enabled)(const DisplayImage* image, const ImageView* view);
  bool (*choose)(HWND hwnd, DisplayImage* image, ImageView* view);
};

// One option: its items, what the window does after one changed the view,
// its registry value with its parsing (of a missing value, null, too) and
// its text (no value name: nothing stored), and its note in the title
// (null: none); whether a window has it (null: every ordinary window),
// whether its items are a block of their own after a separator, and
// whether its note comes first in the title.
struct ViewOption {
  const ViewItem* items;
  size_t item_count;
  uint32_t effects;
  const char* value_name;
  void (*parse)(const char* text, ImageView* view);
  const char* (*format)(const ImageView* view, char text[SETTING_TEXT_SIZE]);
  void (*title_note)(const DisplayImage* image, const ImageView* view, char note[VIEW_NOTE_SIZE]);
  bool (*present)(const DisplayImage* image);
  bool own_block;
  bool note_first;
};

bool page_has_inks(const DisplayImage* image, const ImageView* view) {
  return format_has_separations(view_format(image, view));
}

// The zoom.

bool can_zoom(const ImageView* view, int32_t direction) {
  int32_t step = 0;
  return zoom_next_step(view_ratio(view), direction, &step);
}

// One step from the current scale, which a fit mode may have put between
// two steps; nothing beyond the range.
bool zoom_by_step(ImageView* view, int32_t direction) {
  int32_t step = 0;
  if (!zoom_next_step(view_ratio(view), direction, &step)) return false;
  view->zoom = {ZOOM_STEP, step};
  return true;
}

const ViewItem ZOOM_ITEMS[] = {
    {MENU_ZOOM_IN, "Zoom In", nullptr,
     [](const DisplayImage*, const ImageView* view) { return can_zoom(view, 1); },
     [](HWND, DisplayImage*, ImageView* view) { return zoom_by_step(view, 1); }},
    {MENU_ZOOM_OUT, "Zoom Out", nullptr,
     [](const DisplayImage*, const ImageView* view) { return can_zoom(view, -1); },
     [](HWND, DisplayImage*, ImageView* view) { return zoom_by_step(view, -1); }},
    {MENU_ACTUAL_SIZE, "Actual Size",
     [](const DisplayImage*, const ImageView* view) { return zoom_is_actual(view->zoom); }, nullptr,
     [](HWND, DisplayImage*, ImageView* view) {
       view->zoom = {ZOOM_STEP, 0};
       return true;
     }},
    {MENU_FIT_PAGE, "Fit Page",
     [](const DisplayImage*, const ImageView* view) { return view->zoom.mode == ZOOM_FIT_PAGE; },
     nullptr,
     [](HWND, DisplayImage*, ImageView* view) {
       view->zoom = {ZOOM_FIT_PAGE, 0};
       return true;
     }},
    {MENU_FIT_WIDTH, "Fit Width",
     [](const DisplayImage*, const ImageView* view) { return view->zoom.mode == ZOOM_FIT_WIDTH; },
     nullptr,
     [](HWND, DisplayImage*, ImageView* view) {
       view->zoom = {ZOOM_FIT_WIDTH, 0};
       return true;
     }},
};

void parse_zoom(const char* text, ImageView* view) {
  view->zoom = text ? zoom_parse_setting(text) : Zoom{ZOOM_STEP, 0};
}

const char* format_zoom(const ImageView* view, char text[SETTING_TEXT_SIZE]) {
  zoom_format_setting(view->zoom, text);
  return text;
}

void zoom_note(const DisplayImage*, const ImageView* view, char note[VIEW_NOTE_SIZE]) {
  zoom_title_note(view->zoom, note, VIEW_NOTE_SIZE);
}

// The readout.

const ViewItem READOUT_ITEMS[] = {
    {MENU_SHOW_PIXEL_VALUES, "Show Pixel Values",
     [](const DisplayImage*, const ImageView* view) { return view->show_pixel_values != 0; },
     nullptr,
     [](HWND hwnd, DisplayImage* image, ImageView* view) {
       readout_toggle(hwnd, image, view);
       return true;
     }},
};

void parse_readout(const char* text, ImageView* view) {
  view->show_pixel_values = settings_switch_parse(text);
}

const char* format_readout(const ImageView* view, char*) {
  return settings_switch_text(view->show_pixel_values);
}

// The highlight: the limit is read again from the ini file each time it
// comes on; a page without inks leaves it as it is, its item greyed.

void highlight(ImageView* view, bool on) {
  view->ink_highlight = on;
  if (on) view->ink_limit = settings_get_ink_limit();
}

const ViewItem HIGHLIGHT_ITEMS[] = {
    {MENU_INK_HIGHLIGHT, "Highlight Ink Over Limit",
     [](const DisplayImage*, const ImageView* view) { return view->ink_highlight != 0; },
     [](const DisplayImage* image, const ImageView* view) { return page_has_inks(image, view); },
     [](HWND, DisplayImage* image, ImageView* view) {
       if (!page_has_inks(image, view)) return false;
       highlight(view, !view->ink_highlight);
       return true;
     }},
    // Opening the coverage window leaves the view as it is. The window counts
    // the page the view shows.
    {MENU_INK_COVERAGE, "Ink Coverage", nullptr,
     [](const DisplayImage* image, const ImageView*) { return page_has_inks(image, nullptr); },
     [](HWND hwnd, DisplayImage* image, ImageView* view) {
       if (page_has_inks(image, nullptr)) coverage_window_open(hwnd, image, view);
       return false;
     }},
};

void parse_highlight(const char* text, ImageView* view) {
  highlight(view, settings_switch_parse(text));
}

const char* format_highlight(const ImageView* view, char*) {
  return settings_switch_text(view->ink_highlight);
}

// While the page is painted with it.
void highlight_note(const DisplayImage* image, const ImageView* view, char note[VIEW_NOTE_SIZE]) {
  note[0] = '\0';
  if (view->ink_highlight && page_has_inks(image, view)) {
    snprintf(note, VIEW_NOTE_SIZE, "ink over %d%%", static_cast<int>(view->ink_limit));
  }
}

// The kept pages: only a device that keeps them has the items.

bool keeps_pages(const DisplayImage* image) { return image->kept_pages != nullptr; }

uint32_t live_number(const DisplayImage* image, const ImageView* view) {
  return live_page_number(kept_pages_completed(image->kept_pages), view->live_page_newer != 0);
}

// The page shown by its number, the live page's standing for it when shown.
uint32_t shown_number(const DisplayImage* image, const ImageView* view) {
  return view_shows_kept_page(view) ? view->kept.number : live_number(image, view);
}

uint32_t previous_page(const DisplayImage* image, const ImageView* view) {
  return kept_pages_before(image->kept_pages, shown_number(image, view));
}

// Shows kept page `number`, or the live page for 0; false when that is the
// page shown already or it is no longer kept.
bool show_page(DisplayImage* image, ImageView* view, uint32_t number) {
  if (number == view->kept.number) return false;
  if (number != 0 && !kept_pages_show(image->kept_pages, number, &view->kept)) return false;
  if (number == 0) shown_page_release(&view->kept);
  coverage_window_page_shown(view);
  return true;
}

const ViewItem PAGE_ITEMS[] = {
    {MENU_PREVIOUS_PAGE, "Previous Page", nullptr,
     [](const DisplayImage* image, const ImageView* view) {
       return previous_page(image, view) != 0;
     },
     [](HWND, DisplayImage* image, ImageView* view) {
       const uint32_t previous = previous_page(image, view);
       return previous != 0 && show_page(image, view, previous);
     }},
    {MENU_NEXT_PAGE, "Next Page", nullptr,
     [](const DisplayImage*, const ImageView* view) { return view_shows_kept_page(view); },
     [](HWND, DisplayImage* image, ImageView* view) {
       if (!view_shows_kept_page(view)) return false;
       const uint32_t after = kept_pages_after(image->kept_pages, view->kept.number);
       return show_page(image, view, next_page_target(after, live_number(image, view)));
     }},
    {MENU_LATEST_PAGE, "Latest Page", nullptr,
     [](const DisplayImage*, const ImageView* view) { return view_shows_kept_page(view); },
     [](HWND, DisplayImage* image, ImageView* view) { return show_page(image, view, 0); }},
};

void page_note(const DisplayImage* image, const ImageView* view, char note[VIEW_NOTE_SIZE]) {
  page_title_note(view->kept.number, kept_pages_completed(image->kept_pages), note,
                  VIEW_NOTE_SIZE);
}

// In the order of the menu and, but for a note that comes first, of the
// notes in the title.
const ViewOption VIEW_OPTIONS[] = {
    {ZOOM_ITEMS, std::size(ZOOM_ITEMS), VIEW_ZOOM_EFFECTS, "ImageZoom", parse_zoom, format_zoom,
     zoom_note, nullptr, false, false},
    {READOUT_ITEMS, std::size(READOUT_ITEMS), 0, "PixelValues", parse_readout, format_readout,
     nullptr, nullptr, false, false},
    {HIGHLIGHT_ITEMS, std::size(HIGHLIGHT_ITEMS), VIEW_RETITLE | VIEW_REDRAW, "InkHighlight",
     parse_highlight, format_highlight, highlight_note, nullptr, false, false},
    {PAGE_ITEMS, std::size(PAGE_ITEMS), VIEW_NEW_PAGE | VIEW_ZOOM_EFFECTS, nullptr, nullptr,
     nullptr, page_note, keeps_pages, true, true},
};

constexpr size_t OPTION_COUNT = std::size(VIEW_OPTIONS);

// The stored text of a value, or null when there is none to read.
const char* stored_text(const char* name, char text[SETTINGS_VALUE_SIZE]) {
  uint32_t length = SETTINGS_VALUE_SIZE;
  return settings_get(name, text, &length) == 0 ? text : nullptr;
}

bool option_present(const ViewOption& option, const DisplayImage* image) {
  return !option.present || option.present(image);
}

}  // namespace

bool view_options_apply(const DisplayImage* image) {
  return window_kind_of(image) == WINDOW_KIND_ORDINARY;
}

void view_options_append_menu_items(HMENU menu, const DisplayImage* image) {
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  for (const ViewOption& option : VIEW_OPTIONS) {
    if (!option_present(option, image)) continue;
    if (option.own_block) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    for (size_t i = 0; i < option.item_count; ++i) {
      AppendMenuA(menu, MF_STRING, option.items[i].command, option.items[i].text);
    }
  }
}

void view_options_refresh_menu(HWND hwnd, const DisplayImage* image, const ImageView* view) {
  if (!view_options_apply(image)) return;
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  for (const ViewOption& option : VIEW_OPTIONS) {
    if (!option_present(option, image)) continue;
    for (size_t i = 0; i < option.item_count; ++i) {
      const ViewItem& item = option.items[i];
      menu_check(menu, item.command, item.checked && item.checked(image, view));
      menu_enable(menu, item.command, !item.enabled || item.enabled(image, view));
    }
  }
}

bool view_options_command(HWND hwnd, DisplayImage* image, ImageView* view, WPARAM wparam,
                          uint32_t* effects) {
  const uint32_t command = view_menu_command(wparam);
  for (const ViewOption& option : VIEW_OPTIONS) {
    if (!option_present(option, image)) continue;
    for (size_t i = 0; i < option.item_count; ++i) {
      if (option.items[i].command != command) continue;
      const bool changed = option.items[i].choose(hwnd, image, view);
      view_options_refresh_menu(hwnd, image, view);
      *effects = changed ? option.effects : 0;
      return true;
    }
  }
  return false;
}

void view_options_title(const DisplayImage* image, const ImageView* view,
                        char title[VIEW_TITLE_SIZE]) {
  char base[SETTINGS_TITLE_SIZE];
  settings_get_title(base, window_kind_of(image));
  char notes[OPTION_COUNT][VIEW_NOTE_SIZE] = {};
  const char* note_list[OPTION_COUNT];
  size_t listed = 0;
  for (bool first : {true, false}) {
    for (size_t i = 0; i < OPTION_COUNT; ++i) {
      const ViewOption& option = VIEW_OPTIONS[i];
      if (option.note_first != first) continue;
      if (view_options_apply(image) && option_present(option, image) && option.title_note) {
        option.title_note(image, view, notes[i]);
      }
      note_list[listed++] = notes[i];
    }
  }
  view_title(base, note_list, static_cast<int32_t>(OPTION_COUNT), title);
}

void view_options_show_title(HWND hwnd, const DisplayImage* image, const ImageView* view) {
  char title[VIEW_TITLE_SIZE];
  view_options_title(image, view, title);
  char shown[VIEW_TITLE_SIZE] = "";
  GetWindowTextA(hwnd, shown, sizeof shown);
  if (strcmp(shown, title) != 0) SetWindowTextA(hwnd, title);
}

void view_options_read_settings(const DisplayImage* image, ImageView* view) {
  if (!view_options_apply(image)) return;
  for (const ViewOption& option : VIEW_OPTIONS) {
    char text[SETTINGS_VALUE_SIZE];
    if (option.value_name) option.parse(stored_text(option.value_name, text), view);
  }
}

void view_options_store_settings(const DisplayImage* image, const ImageView* view) {
  if (!view_options_apply(image)) return;
  for (const ViewOption& option : VIEW_OPTIONS) {
    char text[SETTING_TEXT_SIZE];
    if (option.value_name) settings_set(option.value_name, option.format(view, text));
  }
}

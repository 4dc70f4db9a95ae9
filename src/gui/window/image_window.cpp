#include "gui/window/image_window.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "gui/settings/settings.h"
#include "gui/settings/settings_win.h"
#include "gui/view/coverage_window_win.h"
#include "gui/view/pixel_readout_win.h"
#include "gui/view/view_menu_win.h"
#include "gui/view/view_options_win.h"
#include "gui/window/image_wndproc.h"
#include "gui/settings/placement_win.h"
#include "gui/window/repaint_pace.h"
#include "image/format_word.h"
#include "render/kept_pages_win.h"

const char IMAGE_WINDOW_CLASS[] = "Tavrel Image";

namespace {

constexpr COLORREF BACKGROUND_COLOR = RGB(192, 192, 192);

struct FixedMenuItem {
  UINT flags;
  UINT_PTR command;
  const char* text;
};

const FixedMenuItem FIXED_MENU_ITEMS[] = {
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, MENU_COPY_CLIPBOARD, "Copy to Clip&board"},
    {MF_STRING, MENU_SHOW_AS_GRAY, "Show as Gray"},
    {MF_SEPARATOR, 0, nullptr},
};

void replace_background_brush(DisplayImage* image) {
  if (image->background_brush) DeleteObject(image->background_brush);
  const LOGBRUSH brush = {BS_SOLID, BACKGROUND_COLOR, 0};
  image->background_brush = CreateBrushIndirect(&brush);
}

void reset_view(DisplayImage* image) {
  image->client_width = 0;
  image->client_height = 0;
  image->vscroll_pos = 0;
  image->vscroll_max = 0;
  image->hscroll_pos = 0;
  image->hscroll_max = 0;
}

// The new window's system menu holds no separation items yet, whatever the
// previous window of the record had.
void forget_menu_items(Separation* separations) {
  for (int32_t index = 0; index < SEPARATION_COUNT; ++index) separations[index].menu_present = 0;
}

void read_placement(DisplayImage* image) {
  image->window_x = CW_USEDEFAULT;
  image->window_y = CW_USEDEFAULT;
  image->window_width = CW_USEDEFAULT;
  image->window_height = CW_USEDEFAULT;
  Placement placement;
  if (!placement_read_stored(window_kind_value_name(window_kind_of(image)), &placement)) return;
  image->window_x = placement.x;
  image->window_y = placement.y;
  image->window_width = placement.width;
  image->window_height = placement.height;
}

bool placement_known(const DisplayImage* image) {
  return image->window_x != CW_USEDEFAULT && image->window_y != CW_USEDEFAULT &&
         image->window_width != CW_USEDEFAULT && image->window_height != CW_USEDEFAULT;
}

// The view block stands before the fixed items, so that those and the
// separation items after them stay together at the end.
void append_menu_items(const DisplayImage* image) {
  HMENU menu = GetSystemMenu(image->hwnd, FALSE);
  if (view_options_apply(image)) view_options_append_menu_items(menu, image);
  for (const FixedMenuItem& item : FIXED_MENU_ITEMS) {
    AppendMenuA(menu, item.flags, item.command, item.text);
  }
}

UINT separation_command(int32_t index) {
  return MENU_SEPARATION_FIRST + static_cast<UINT>(index);
}

void remove_stale_item(HMENU menu, Separation* separation, UINT command) {
  char text[SEPARATION_NAME_SIZE];
  const int length = GetMenuStringA(menu, command, text, sizeof text, MF_BYCOMMAND);
  if (length > 0 && strcmp(text, separation->name) != 0) {
    RemoveMenu(menu, command, MF_BYCOMMAND);
    separation->menu_present = 0;
  }
}

// One item per named separation; an item whose name changed is replaced at
// the menu's end. The check marks follow `visible`, which a size call sets
// again for every separation.
void refresh_separation_items(Separation* separations, HMENU menu) {
  for (int32_t index = 0; index < SEPARATION_COUNT; ++index) {
    Separation* separation = &separations[index];
    const UINT command = separation_command(index);
    if (separation->menu_present) remove_stale_item(menu, separation, command);
    if (separation->name[0] != '\0' && !separation->menu_present) {
      AppendMenuA(menu, MF_STRING | MF_CHECKED, command, separation->name);
      separation->menu_present = 1;
    }
    if (separation->menu_present) {
      menu_check(menu, command, separation->visible);
    }
  }
  image_update_gray_item(separations, menu);
}

void remove_separation_items(Separation* separations, HMENU menu) {
  for (int32_t index = 0; index < SEPARATION_COUNT; ++index) {
    Separation* separation = &separations[index];
    if (!separation->menu_present) continue;
    RemoveMenu(menu, separation_command(index), MF_BYCOMMAND);
    separation->menu_present = 0;
  }
  menu_enable(menu, MENU_SHOW_AS_GRAY, false);
}

// The view a new window starts with: the options the last window of its kind
// was closed with; the first fit sets the scale of the zoom it reads.
ImageView* new_view(const DisplayImage* image) {
  ImageView* view = image_view_new();
  view_options_read_settings(image, view);
  return view;
}

}  // namespace

void image_create_window(DisplayImage* image) {
  replace_background_brush(image);
  reset_view(image);
  read_placement(image);
  forget_menu_items(image->separations);
  const WindowKind kind = window_kind_of(image);
  ImageWindowStart start = {image, new_view(image)};
  char title[VIEW_TITLE_SIZE];
  view_options_title(image, start.view, title);
  image->hwnd = CreateWindowExA(0, IMAGE_WINDOW_CLASS, title, WS_OVERLAPPEDWINDOW, image->window_x,
                                image->window_y, image->window_width, image->window_height,
                                nullptr, nullptr, GetModuleHandleA(nullptr), &start);
  image_view_free(start.view);
  if (kind == WINDOW_KIND_TRACE && placement_known(image)) {
    MoveWindow(image->hwnd, image->window_x, image->window_y, image->window_width,
               image->window_height, FALSE);
  }
  ShowWindow(image->hwnd, kind == WINDOW_KIND_TRACE ? SW_SHOW : SW_SHOWMINNOACTIVE);
  append_menu_items(image);
  image_refresh_menu(image);
}

bool image_shows_kept_page(const DisplayImage* image) {
  return view_shows_kept_page(image_view_of(image->hwnd));
}

void image_note_page_call(DisplayImage* image) {
  ImageView* view = image_view_of(image->hwnd);
  if (!view) return;
  view->live_page_newer = 0;
  if (view_shows_kept_page(view)) view_options_show_title(image->hwnd, image, view);
}

// A kept page shown stays as it is: the new bitmap is fitted when the user
// goes back to the live page.
void image_on_size(DisplayImage* image) {
  image_on_rendering(image);
  if (image_shows_kept_page(image)) return;
  image_refresh_menu(image);
  // A note in the title may depend on the format, as the highlight's does.
  const ImageView* view = image_view_of(image->hwnd);
  if (view) view_options_show_title(image->hwnd, image, view);
  if (IsIconic(image->hwnd)) return;
  RECT client = {};
  GetClientRect(image->hwnd, &client);
  const WPARAM kind = IsZoomed(image->hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
  SendMessageA(image->hwnd, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
}

// The live page is now a page after the newest kept one.
void image_on_rendering(DisplayImage* image) {
  ImageView* view = image_view_of(image->hwnd);
  if (!view) return;
  view->live_page_newer = 1;
  coverage_window_page_changing(view);
}

void image_on_page_done(DisplayImage* image) {
  ImageView* view = image_view_of(image->hwnd);
  if (view) coverage_window_page_done(view);
}

void image_redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

void image_repaint_now(DisplayImage* image) {
  if (!IsWindow(image->hwnd)) image_create_window(image);
  // Without a window the repaint below would name the null window, which
  // stands for every window on the desktop; the next repaint tries again.
  if (!IsWindow(image->hwnd)) return;
  if (IsIconic(image->hwnd)) {
    image->update_count = 0;
    return;
  }
  SYSTEMTIME start;
  SYSTEMTIME end;
  GetSystemTime(&start);
  InvalidateRect(image->hwnd, nullptr, TRUE);
  UpdateWindow(image->hwnd);
  GetSystemTime(&end);
  const int32_t elapsed_ms =
      repaint_elapsed_ms(start.wSecond, start.wMilliseconds, end.wSecond, end.wMilliseconds);
  image->update_interval =
      repaint_next_interval(image->update_interval, elapsed_ms, image->update_tick);
  image->update_count = 0;
  // The interpreter may have drawn under the cursor.
  ImageView* view = image_view_of(image->hwnd);
  if (view) readout_follow_view(image->hwnd, image, view);
}

void image_destroy(DisplayImage* image) {
  // The window procedure stores the placement from the record on the way.
  DestroyWindow(image->hwnd);
  image->hwnd = nullptr;
  if (image->palette) {
    DeleteObject(image->palette);
    image->palette = nullptr;
  }
  if (image->background_brush) {
    DeleteObject(image->background_brush);
    image->background_brush = nullptr;
  }
  kept_pages_free(image->kept_pages);
  free(image);
}

void image_note_position(DisplayImage* image, HWND hwnd) {
  RECT outer;
  GetWindowRect(hwnd, &outer);
  image->window_x = outer.left;
  image->window_y = outer.top;
}

void image_note_rectangle(DisplayImage* image, HWND hwnd) {
  RECT outer;
  GetWindowRect(hwnd, &outer);
  image->window_x = outer.left;
  image->window_y = outer.top;
  image->window_width = outer.right - outer.left;
  image->window_height = outer.bottom - outer.top;
}

void image_store_placement(const DisplayImage* image) {
  const Placement placement = {image->window_x, image->window_y, image->window_width,
                               image->window_height};
  placement_store(window_kind_value_name(window_kind_of(image)), placement);
}

void image_refresh_menu(DisplayImage* image) {
  HMENU menu = GetSystemMenu(image->hwnd, FALSE);
  ImageView* view = image_view_of(image->hwnd);
  Separation* separations = view_separations(image, view);
  if (format_has_separations(view_format(image, view))) {
    refresh_separation_items(separations, menu);
  } else {
    remove_separation_items(separations, menu);
  }
  if (view) view_options_refresh_menu(image->hwnd, image, view);
}

// The items of the page shown before are taken out by their commands, as
// its table may be gone, and the items of the page shown now appended; each
// page keeps its own grey view.
void image_renew_separation_items(DisplayImage* image) {
  HMENU menu = GetSystemMenu(image->hwnd, FALSE);
  for (int32_t index = 0; index < SEPARATION_COUNT; ++index) {
    RemoveMenu(menu, separation_command(index), MF_BYCOMMAND);
  }
  ImageView* view = image_view_of(image->hwnd);
  forget_menu_items(view_separations(image, view));
  menu_check(menu, MENU_SHOW_AS_GRAY, *view_gray(image, view));
  image_refresh_menu(image);
}

void image_update_gray_item(const Separation* separations, HMENU menu) {
  int32_t shown = 0;
  for (int32_t index = 0; index < SEPARATION_COUNT; ++index) {
    if (separations[index].used && separations[index].visible) ++shown;
  }
  menu_enable(menu, MENU_SHOW_AS_GRAY, shown <= 1);
}

#include "gui/image_wndproc.h"

#include <shellapi.h>

#include "gui/gui_thread.h"
#include "gui/input.h"
#include "gui/settings.h"
#include "gui/settings_text.h"
#include "gui/system_commands.h"
#include "interp/display_image.h"

namespace {

constexpr int RECORD_INDEX = 0;

DisplayImage* record_of(HWND hwnd) {
  return reinterpret_cast<DisplayImage*>(GetWindowLongPtrA(hwnd, RECORD_INDEX));
}

// Minimised and maximised rectangles are not the ones to come back to.
bool is_normal(HWND hwnd) { return !IsIconic(hwnd) && !IsZoomed(hwnd); }

LRESULT on_create(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
  SetWindowLongPtrA(hwnd, RECORD_INDEX, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  DragAcceptFiles(hwnd, TRUE);
  return DefWindowProcA(hwnd, WM_CREATE, wparam, lparam);
}

LRESULT on_move(HWND hwnd, DisplayImage* image, WPARAM wparam, LPARAM lparam) {
  if (is_normal(hwnd)) {
    RECT outer;
    GetWindowRect(hwnd, &outer);
    image->window_x = outer.left;
    image->window_y = outer.top;
  }
  return DefWindowProcA(hwnd, WM_MOVE, wparam, lparam);
}

void remember_window_rect(HWND hwnd, DisplayImage* image) {
  RECT outer;
  GetWindowRect(hwnd, &outer);
  image->window_x = outer.left;
  image->window_y = outer.top;
  image->window_width = outer.right - outer.left;
  image->window_height = outer.bottom - outer.top;
}

LRESULT on_size(HWND hwnd, DisplayImage* image, WPARAM kind) {
  if (kind == SIZE_MINIMIZED) return 0;
  if (kind != SIZE_MAXIMIZED) remember_window_rect(hwnd, image);
  return 0;
}

// Until the bitmap is drawn here, the whole paint rectangle is background.
LRESULT on_paint(HWND hwnd, DisplayImage* image) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  FillRect(dc, &paint.rcPaint, image->background_brush);
  EndPaint(hwnd, &paint);
  return 0;
}

LRESULT on_timer(DisplayImage* image) {
  ++image->update_count;
  if (image->update_count >= image->update_interval) image_repaint_now(image);
  return 0;
}

void store_placement(const DisplayImage* image) {
  const Placement placement = {image->window_x, image->window_y, image->window_width,
                               image->window_height};
  char text[PLACEMENT_TEXT_SIZE];
  placement_format(placement, text);
  settings_set(window_kind_value_name(window_kind_of(image)), text);
}

LRESULT on_destroy(HWND hwnd, DisplayImage* image, WPARAM wparam, LPARAM lparam) {
  store_placement(image);
  DragAcceptFiles(hwnd, FALSE);
  return DefWindowProcA(hwnd, WM_DESTROY, wparam, lparam);
}

}  // namespace

LRESULT CALLBACK image_wndproc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) return on_create(hwnd, wparam, lparam);
  // Messages before WM_CREATE find no record and are left to the default.
  DisplayImage* image = record_of(hwnd);
  if (!image) return DefWindowProcA(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_MOVE:
      return on_move(hwnd, image, wparam, lparam);
    case WM_SIZE:
      return on_size(hwnd, image, wparam);
    case WM_PAINT:
      return on_paint(hwnd, image);
    case WM_TIMER:
      return on_timer(image);
    case WM_DESTROY:
      return on_destroy(hwnd, image, wparam, lparam);
    case WM_KEYDOWN:
      return on_keydown(hwnd, wparam);
    case WM_CHAR:
      return on_char(wparam, lparam);
    case WM_DROPFILES:
      return on_drop_files(hwnd, wparam, lparam);
    case WM_SYSCOMMAND:
      return on_syscommand(hwnd, image, wparam, lparam);
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

#include "gui/image_wndproc.h"

#include <shellapi.h>

#include "gui/image_window.h"
#include "gui/input_win.h"
#include "gui/system_commands.h"
#include "gui/view_geometry.h"
#include "image/display_image.h"
#include "image/image_lock.h"
#include "render/draw_win.h"

// The view arithmetic takes the bars, scroll requests and wheel units that
// this procedure passes on by the numbers it declares for itself.
static_assert(VIEW_SB_HORZ == SB_HORZ && VIEW_SB_VERT == SB_VERT, "scroll bars match Windows'");
static_assert(VIEW_SB_LINEUP == SB_LINEUP && VIEW_SB_LINEDOWN == SB_LINEDOWN &&
                  VIEW_SB_PAGEUP == SB_PAGEUP && VIEW_SB_PAGEDOWN == SB_PAGEDOWN &&
                  VIEW_SB_THUMBPOSITION == SB_THUMBPOSITION &&
                  VIEW_SB_THUMBTRACK == SB_THUMBTRACK && VIEW_SB_TOP == SB_TOP &&
                  VIEW_SB_LEFT == SB_LEFT && VIEW_SB_BOTTOM == SB_BOTTOM &&
                  VIEW_SB_RIGHT == SB_RIGHT && VIEW_SB_ENDSCROLL == SB_ENDSCROLL,
              "scroll requests match Windows'");
static_assert(VIEW_WHEEL_DELTA == WHEEL_DELTA && VIEW_WHEEL_PAGESCROLL == WHEEL_PAGESCROLL,
              "wheel units match Windows'");

namespace {

constexpr int RECORD_INDEX = 0;
constexpr WORD CLASS_ICON_RESOURCE = 51;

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
  if (is_normal(hwnd)) image_note_position(image, hwnd);
  return DefWindowProcA(hwnd, WM_MOVE, wparam, lparam);
}

// The bar's range is the bitmap size as the last fit saw it, so that a
// scroll, which takes no lock, never reads the header.
void set_scroll_bar(HWND hwnd, const DisplayImage* image, int bar) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = view_extent(image, bar) - 1;
  info.nPage = static_cast<UINT>(bar == SB_HORZ ? image->client_width : image->client_height);
  info.nPos = bar == SB_HORZ ? image->hscroll_pos : image->vscroll_pos;
  info.nTrackPos = 0;
  SetScrollInfo(hwnd, bar, &info, TRUE);
}

void image_set_hscroll(HWND hwnd, const DisplayImage* image) {
  set_scroll_bar(hwnd, image, SB_HORZ);
}

void image_set_vscroll(HWND hwnd, const DisplayImage* image) {
  set_scroll_bar(hwnd, image, SB_VERT);
}

// Setting a bar can show or hide it, which changes the client area: Windows
// then sends a nested WM_SIZE before SetScrollInfo returns, and that pass
// stores its own client width. The horizontal fit therefore reads the width
// back from the record instead of using the one this pass began with.
void fit_view(HWND hwnd, DisplayImage* image, int32_t client_width, int32_t client_height) {
  // A closing device may have released its bitmap: the view stays as it is.
  if (!image_lock_take_for_reading(image)) return;
  image->client_width = client_width;
  view_fit(image, SB_VERT, client_height);
  image_set_vscroll(hwnd, image);
  view_fit(image, SB_HORZ, image->client_width);
  image_set_hscroll(hwnd, image);
  image_lock_release(image);
}

LRESULT on_size(HWND hwnd, DisplayImage* image, WPARAM kind, LPARAM lparam) {
  if (kind == SIZE_MINIMIZED) return 0;
  if (kind != SIZE_MAXIMIZED) image_note_rectangle(image, hwnd);
  fit_view(hwnd, image, LOWORD(lparam), HIWORD(lparam));
  return 0;
}

void fill_background(HDC dc, const DisplayImage* image, const ViewRect& area) {
  const RECT rect = {area.left, area.top, area.right, area.bottom};
  FillRect(dc, &rect, image->background_brush);
}

void paint_view(HDC dc, DisplayImage* image, const RECT& paint_rect) {
  SetMapMode(dc, MM_TEXT);
  SetBkMode(dc, OPAQUE);
  const ViewPaint plan = view_plan_paint(
      image, {paint_rect.left, paint_rect.top, paint_rect.right, paint_rect.bottom});
  if (plan.has_block) {
    const ViewBlock& block = plan.block;
    image_draw(image, dc, block.dest_x, block.dest_y, block.width, block.height, block.src_x,
               block.src_row);
  }
  if (plan.has_right_fill) fill_background(dc, image, plan.right_fill);
  if (plan.has_bottom_fill) fill_background(dc, image, plan.bottom_fill);
}

LRESULT on_paint(HWND hwnd, DisplayImage* image) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  if (image_lock_take_for_reading(image)) {
    paint_view(dc, image, paint.rcPaint);
    image_lock_release(image);
  } else {
    // The bitmap may be gone with its closing device: background only.
    FillRect(dc, &paint.rcPaint, image->background_brush);
  }
  EndPaint(hwnd, &paint);
  return 0;
}

// Moves the view by a step of the bar's axis: the pixels already shown are
// moved on the screen and only the strip they uncover is painted, at once.
void scroll_view(HWND hwnd, DisplayImage* image, int bar, int64_t step) {
  const int32_t moved = view_scroll_by(image, bar, step);
  if (moved == 0) return;
  ScrollWindow(hwnd, bar == SB_HORZ ? -moved : 0, bar == SB_VERT ? -moved : 0, nullptr, nullptr);
  set_scroll_bar(hwnd, image, bar);
  UpdateWindow(hwnd);
}

LRESULT on_scroll(HWND hwnd, DisplayImage* image, int bar, WPARAM wparam) {
  scroll_view(hwnd, image, bar, view_request_step(image, bar, LOWORD(wparam), HIWORD(wparam)));
  return 0;
}

// One notch scrolls the user's "lines per notch" setting in line steps of
// the scroll bar's arrows (a sixteenth of the visible part each), or a page
// when the setting asks for pages. The setting is read at every turn, so a
// change in the control panel applies at once; Windows' default is 3.
uint32_t wheel_lines_per_notch() {
  UINT lines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return lines;
}

// `toward_end` is the wheel movement in wheel units, positive down or right.
LRESULT on_mouse_wheel(HWND hwnd, DisplayImage* image, int bar, int32_t toward_end) {
  scroll_view(hwnd, image, bar, view_wheel_step(image, bar, toward_end, wheel_lines_per_notch()));
  return 0;
}

// Turning the wheel away from the user scrolls up, or left with Shift held.
LRESULT on_vertical_wheel(HWND hwnd, DisplayImage* image, WPARAM wparam) {
  const int bar = (GET_KEYSTATE_WPARAM(wparam) & MK_SHIFT) ? SB_HORZ : SB_VERT;
  return on_mouse_wheel(hwnd, image, bar, -GET_WHEEL_DELTA_WPARAM(wparam));
}

LRESULT on_timer(DisplayImage* image) {
  ++image->update_count;
  if (image->update_count >= image->update_interval) image_repaint_now(image);
  return 0;
}

LRESULT on_destroy(HWND hwnd, DisplayImage* image, WPARAM wparam, LPARAM lparam) {
  image_store_placement(image);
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
      return on_size(hwnd, image, wparam, lparam);
    case WM_PAINT:
      return on_paint(hwnd, image);
    case WM_TIMER:
      return on_timer(image);
    case WM_HSCROLL:
      return on_scroll(hwnd, image, SB_HORZ, wparam);
    case WM_VSCROLL:
      return on_scroll(hwnd, image, SB_VERT, wparam);
    case WM_MOUSEWHEEL:
      return on_vertical_wheel(hwnd, image, wparam);
    case WM_MOUSEHWHEEL:
      return on_mouse_wheel(hwnd, image, SB_HORZ, GET_WHEEL_DELTA_WPARAM(wparam));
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

void image_register_class() {
  HINSTANCE module = GetModuleHandleA(nullptr);
  WNDCLASSA window_class = {};
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = image_wndproc;
  window_class.cbWndExtra = sizeof(DisplayImage*);
  window_class.hInstance = module;
  window_class.hIcon = LoadIconA(module, MAKEINTRESOURCEA(CLASS_ICON_RESOURCE));
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.lpszClassName = IMAGE_WINDOW_CLASS;
  RegisterClassA(&window_class);
}

#include "gui/window/image_wndproc.h"

#include <shellapi.h>
#include <windowsx.h>

#include "gui/input/input_win.h"
#include "gui/view/coverage_window_win.h"
#include "gui/view/pixel_readout_win.h"
#include "gui/view/view_geometry.h"
#include "gui/view/view_menu.h"
#include "gui/view/view_options_win.h"
#include "gui/window/image_window.h"
#include "gui/window/system_commands.h"
#include "image/display_image.h"
#include "image/image_lock.h"
#include "render/bitmap_setup.h"
#include "render/draw_win.h"
#include "render/kept_pages_win.h"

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

// The window's extra bytes: its record, then its view.
constexpr int RECORD_INDEX = 0;
constexpr int VIEW_INDEX = sizeof(DisplayImage*);
constexpr WORD CLASS_ICON_RESOURCE = 51;

SetDIBitsToDeviceFunction g_band_sink = SetDIBitsToDevice;

DisplayImage* record_of(HWND hwnd) {
  return reinterpret_cast<DisplayImage*>(GetWindowLongPtrA(hwnd, RECORD_INDEX));
}

// Minimised and maximised rectangles are not the ones to come back to.
bool is_normal(HWND hwnd) { return !IsIconic(hwnd) && !IsZoomed(hwnd); }

LRESULT on_create(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
  ImageWindowStart* start = static_cast<ImageWindowStart*>(create->lpCreateParams);
  SetWindowLongPtrA(hwnd, RECORD_INDEX, reinterpret_cast<LONG_PTR>(start->image));
  SetWindowLongPtrA(hwnd, VIEW_INDEX, reinterpret_cast<LONG_PTR>(start->view));
  start->view = nullptr;
  DragAcceptFiles(hwnd, TRUE);
  return DefWindowProcA(hwnd, WM_CREATE, wparam, lparam);
}

// The last message the window gets: its view goes with it, and the view of
// the kept page it shows.
LRESULT on_nc_destroy(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  ImageView* view = image_view_of(hwnd);
  if (view) shown_page_release(&view->kept);
  image_view_free(view);
  SetWindowLongPtrA(hwnd, VIEW_INDEX, 0);
  return DefWindowProcA(hwnd, WM_NCDESTROY, wparam, lparam);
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

// The area a fit mode fills: the client area as it is with no scroll bar,
// so that a bar the fit shows or hides does not change the fit.
ZoomArea fit_area(HWND hwnd, int32_t client_width, int32_t client_height) {
  const LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
  const int32_t bar_width = GetSystemMetrics(SM_CXVSCROLL);
  const int32_t bar_height = GetSystemMetrics(SM_CYHSCROLL);
  return {client_width + ((style & WS_VSCROLL) ? bar_width : 0),
          client_height + ((style & WS_HSCROLL) ? bar_height : 0), bar_width};
}

// The zoom's scale for this window and page, which a fit mode takes from
// both; a new scale moves the view so that the page point under the anchor
// stays where it is.
void follow_zoom(HWND hwnd, DisplayImage* image, ImageView* view, int32_t client_width,
                 int32_t client_height, POINT anchor) {
  const Page& page = view->page;
  const bool shown = page_has_rows(page);
  const ScaleRatio ratio =
      zoom_ratio(view->zoom, shown ? page.width : 0, shown ? page.height : 0,
                 fit_area(hwnd, client_width, client_height));
  const ScaleRatio current = view_ratio(view);
  if (ratio.num != current.num || ratio.den != current.den) {
    view_rescale(image, view, ratio, anchor.x, anchor.y);
  }
}

// Setting a bar can show or hide it, which changes the client area: Windows
// then sends a nested WM_SIZE before SetScrollInfo returns, and that pass
// stores its own client width. The horizontal fit therefore reads the width
// back from the record instead of using the one this pass began with.
void fit_view(HWND hwnd, DisplayImage* image, ImageView* view, int32_t client_width,
              int32_t client_height, POINT anchor) {
  // A closing device may have released its bitmap: the view stays as it is.
  if (!image_lock_take_for_reading(image)) return;
  view_follow_page(view, image);
  follow_zoom(hwnd, image, view, client_width, client_height, anchor);
  image->client_width = client_width;
  view_fit(image, view, SB_VERT, client_height);
  image_set_vscroll(hwnd, image);
  view_fit(image, view, SB_HORZ, image->client_width);
  image_set_hscroll(hwnd, image);
  image_lock_release(image);
  view_options_refresh_menu(hwnd, image, view);
}

LRESULT on_size(HWND hwnd, DisplayImage* image, ImageView* view, WPARAM kind, LPARAM lparam) {
  if (kind == SIZE_MINIMIZED) return 0;
  if (kind != SIZE_MAXIMIZED) image_note_rectangle(image, hwnd);
  // A fit mode that follows the new size keeps the view's top-left page point.
  fit_view(hwnd, image, view, LOWORD(lparam), HIWORD(lparam), POINT{0, 0});
  return 0;
}

void fill_background(HDC dc, const DisplayImage* image, const ViewRect& area) {
  const RECT rect = {area.left, area.top, area.right, area.bottom};
  FillRect(dc, &rect, image->background_brush);
}

// The highlight the paint marks the page with while the user has it on.
int32_t paint_ink_limit(const ImageView* view) {
  return view->ink_highlight ? view->ink_limit : int32_t{DRAW_NO_HIGHLIGHT};
}

void paint_view(HDC dc, DisplayImage* image, ImageView* view, const RECT& paint_rect) {
  SetMapMode(dc, MM_TEXT);
  SetBkMode(dc, OPAQUE);
  view_follow_page(view, image);
  const ViewPaint plan = view_plan_paint(
      image, view, {paint_rect.left, paint_rect.top, paint_rect.right, paint_rect.bottom});
  const ScaleRatio ratio = view_ratio(view);
  const ViewBlock& block = plan.block;
  const DrawView draw_view = {paint_ink_limit(view), convert_best_level()};
  DrawTarget target = draw_target_of(dc, image->palette);
  target.band_sink = g_band_sink;
  if (plan.has_block && ratio.num == ratio.den) {
    image_draw(view->page, draw_view, target, block.dest_x, block.dest_y, block.width,
               block.height, block.src_x, block.src_row);
  } else if (plan.has_block) {
    image_draw_scaled(view->page, draw_view, target, ratio, block.dest_x, block.dest_y,
                      block.width, block.height, block.src_x, block.src_row);
  }
  if (plan.has_right_fill) fill_background(dc, image, plan.right_fill);
  if (plan.has_bottom_fill) fill_background(dc, image, plan.bottom_fill);
}

LRESULT on_paint(HWND hwnd, DisplayImage* image, ImageView* view) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  if (image_lock_take_for_reading(image)) {
    paint_view(dc, image, view, paint.rcPaint);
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

LRESULT on_scroll(HWND hwnd, DisplayImage* image, ImageView* view, int bar, WPARAM wparam) {
  scroll_view(hwnd, image, bar, view_request_step(image, bar, LOWORD(wparam), HIWORD(wparam)));
  readout_follow_view(hwnd, image, view);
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
LRESULT on_mouse_wheel(HWND hwnd, DisplayImage* image, ImageView* view, int bar,
                       int32_t toward_end) {
  scroll_view(hwnd, image, bar,
              view_wheel_step(image, view, bar, toward_end, wheel_lines_per_notch()));
  readout_follow_view(hwnd, image, view);
  return 0;
}

POINT client_centre(HWND hwnd) {
  RECT client = {};
  GetClientRect(hwnd, &client);
  return {client.right / 2, client.bottom / 2};
}

// Shows the view as a view option changed it (see ViewEffect); a new scale
// keeps the page point under `anchor` (client coordinates) where it is, as
// far as the new scroll range allows.
void follow_view_change(HWND hwnd, DisplayImage* image, ImageView* view, uint32_t effects,
                        POINT anchor) {
  if (effects & VIEW_NEW_PAGE) image_renew_separation_items(image);
  if (effects & VIEW_REFIT) {
    RECT client = {};
    GetClientRect(hwnd, &client);
    fit_view(hwnd, image, view, client.right, client.bottom, anchor);
  }
  if (effects & VIEW_RETITLE) view_options_show_title(hwnd, image, view);
  if (effects & VIEW_REDRAW) image_redraw(hwnd);
  if (effects & VIEW_FOLLOW_READOUT) readout_follow_view(hwnd, image, view);
}

// Menu zooms keep the centre of the view.
LRESULT on_system_command(HWND hwnd, DisplayImage* image, ImageView* view, WPARAM wparam,
                          LPARAM lparam) {
  uint32_t effects = 0;
  if (view_options_apply(image) && view_options_command(hwnd, image, view, wparam, &effects)) {
    follow_view_change(hwnd, image, view, effects, client_centre(hwnd));
    return 0;
  }
  return on_syscommand(hwnd, image, view, wparam, lparam);
}

// The mouse's back and forward buttons step through the pages as Previous
// Page and Next Page do, where the window has them.
LRESULT on_x_button_up(HWND hwnd, DisplayImage* image, ImageView* view, WPARAM wparam,
                       LPARAM lparam) {
  const WORD button = GET_XBUTTON_WPARAM(wparam);
  const uint32_t command = button == XBUTTON1 ? MENU_PREVIOUS_PAGE : MENU_NEXT_PAGE;
  uint32_t effects = 0;
  if ((button != XBUTTON1 && button != XBUTTON2) || !view_options_apply(image) ||
      !view_options_command(hwnd, image, view, command, &effects)) {
    return DefWindowProcA(hwnd, WM_XBUTTONUP, wparam, lparam);
  }
  follow_view_change(hwnd, image, view, effects, client_centre(hwnd));
  return TRUE;
}

// Ctrl + wheel: each notch away from the user is a step in, and the page
// point under the cursor stays under it. The wheel's position is in screen
// coordinates.
LRESULT on_zoom_wheel(HWND hwnd, DisplayImage* image, ImageView* view, WPARAM wparam,
                      LPARAM lparam) {
  const int32_t notches = view_zoom_notches(view, GET_WHEEL_DELTA_WPARAM(wparam));
  if (notches == 0 || !view_zoom_after_notches(view, notches, &view->zoom)) return 0;
  POINT cursor = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  ScreenToClient(hwnd, &cursor);
  follow_view_change(hwnd, image, view, VIEW_ZOOM_EFFECTS, cursor);
  return 0;
}

// Turning the wheel away from the user scrolls up, or left with Shift held;
// with Ctrl held it zooms.
LRESULT on_vertical_wheel(HWND hwnd, DisplayImage* image, ImageView* view, WPARAM wparam,
                          LPARAM lparam) {
  if ((GET_KEYSTATE_WPARAM(wparam) & MK_CONTROL) && view_options_apply(image)) {
    return on_zoom_wheel(hwnd, image, view, wparam, lparam);
  }
  const int bar = (GET_KEYSTATE_WPARAM(wparam) & MK_SHIFT) ? SB_HORZ : SB_VERT;
  return on_mouse_wheel(hwnd, image, view, bar, -GET_WHEEL_DELTA_WPARAM(wparam));
}

// A page larger than the window can be dragged wherever it is shown.
bool can_pan_at(const DisplayImage* image, int32_t x, int32_t y) {
  const bool larger = image->hscroll_max > 0 || image->vscroll_max > 0;
  return larger && x >= 0 && y >= 0 && x < image->client_width && y < image->client_height;
}

LRESULT on_set_cursor(HWND hwnd, DisplayImage* image, WPARAM wparam, LPARAM lparam) {
  POINT cursor = {};
  GetCursorPos(&cursor);
  ScreenToClient(hwnd, &cursor);
  if (LOWORD(lparam) == HTCLIENT && can_pan_at(image, cursor.x, cursor.y)) {
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
    return TRUE;
  }
  return DefWindowProcA(hwnd, WM_SETCURSOR, wparam, lparam);
}

// The capture keeps the drag going when the cursor leaves the window; the
// drag ends with the button or whenever the capture is lost.
LRESULT on_left_button_down(HWND hwnd, DisplayImage* image, ImageView* view, LPARAM lparam) {
  const int32_t x = GET_X_LPARAM(lparam);
  const int32_t y = GET_Y_LPARAM(lparam);
  if (!can_pan_at(image, x, y)) return 0;
  SetCapture(hwnd);
  view->drag_active = 1;
  view->drag_x = x;
  view->drag_y = y;
  return 0;
}

// The page follows the cursor: the view moves the other way.
void drag_view(HWND hwnd, DisplayImage* image, ImageView* view, int32_t x, int32_t y) {
  scroll_view(hwnd, image, SB_HORZ, int64_t{view->drag_x} - x);
  scroll_view(hwnd, image, SB_VERT, int64_t{view->drag_y} - y);
  view->drag_x = x;
  view->drag_y = y;
}

LRESULT on_mouse_move(HWND hwnd, DisplayImage* image, ImageView* view, LPARAM lparam) {
  const int32_t x = GET_X_LPARAM(lparam);
  const int32_t y = GET_Y_LPARAM(lparam);
  if (view->drag_active) drag_view(hwnd, image, view, x, y);
  readout_follow_cursor(hwnd, image, view, x, y);
  return 0;
}

LRESULT on_mouse_leave(HWND hwnd, ImageView* view) {
  readout_on_leave(hwnd, view);
  return 0;
}

LRESULT on_left_button_up(HWND hwnd, ImageView* view) {
  view->drag_active = 0;
  if (GetCapture() == hwnd) ReleaseCapture();
  return 0;
}

LRESULT on_capture_changed(ImageView* view) {
  view->drag_active = 0;
  return 0;
}

// Moved to a monitor of another scale, the window takes the size Windows
// suggests for it; the page keeps one screen pixel per page pixel at actual
// size, since the program declares itself aware of each monitor's scale.
LRESULT on_dpi_changed(HWND hwnd, LPARAM lparam) {
  const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
  SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
               suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

// A kept page does not change: the live page's progress costs it no paint.
LRESULT on_timer(DisplayImage* image, const ImageView* view) {
  if (view_shows_kept_page(view)) return 0;
  ++image->update_count;
  if (image->update_count >= image->update_interval) image_repaint_now(image);
  return 0;
}

LRESULT on_destroy(HWND hwnd, DisplayImage* image, ImageView* view, WPARAM wparam,
                   LPARAM lparam) {
  image_store_placement(image);
  view_options_store_settings(image, view);
  readout_end(view);
  coverage_window_close(view);
  DragAcceptFiles(hwnd, FALSE);
  return DefWindowProcA(hwnd, WM_DESTROY, wparam, lparam);
}

}  // namespace

ImageView* image_view_of(HWND hwnd) {
  return reinterpret_cast<ImageView*>(GetWindowLongPtrA(hwnd, VIEW_INDEX));
}

LRESULT CALLBACK image_wndproc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) return on_create(hwnd, wparam, lparam);
  if (message == WM_NCDESTROY) return on_nc_destroy(hwnd, wparam, lparam);
  // Messages before WM_CREATE find no record and are left to the default.
  DisplayImage* image = record_of(hwnd);
  ImageView* view = image_view_of(hwnd);
  if (!image || !view) return DefWindowProcA(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_MOVE:
      return on_move(hwnd, image, wparam, lparam);
    case WM_SIZE:
      return on_size(hwnd, image, view, wparam, lparam);
    case WM_PAINT:
      return on_paint(hwnd, image, view);
    case WM_TIMER:
      return on_timer(image, view);
    case WM_HSCROLL:
      return on_scroll(hwnd, image, view, SB_HORZ, wparam);
    case WM_VSCROLL:
      return on_scroll(hwnd, image, view, SB_VERT, wparam);
    case WM_MOUSEWHEEL:
      return on_vertical_wheel(hwnd, image, view, wparam, lparam);
    case WM_MOUSEHWHEEL:
      return on_mouse_wheel(hwnd, image, view, SB_HORZ, GET_WHEEL_DELTA_WPARAM(wparam));
    case WM_DESTROY:
      return on_destroy(hwnd, image, view, wparam, lparam);
    case WM_KEYDOWN:
      return on_keydown(hwnd, wparam);
    case WM_CHAR:
      return on_char(wparam, lparam);
    case WM_DROPFILES:
      return on_drop_files(hwnd, wparam, lparam);
    case WM_SYSCOMMAND:
      return on_system_command(hwnd, image, view, wparam, lparam);
    case WM_SETCURSOR:
      return on_set_cursor(hwnd, image, wparam, lparam);
    case WM_LBUTTONDOWN:
      return on_left_button_down(hwnd, image, view, lparam);
    case WM_MOUSEMOVE:
      return on_mouse_move(hwnd, image, view, lparam);
    case WM_MOUSELEAVE:
      return on_mouse_leave(hwnd, view);
    case WM_LBUTTONUP:
      return on_left_button_up(hwnd, view);
    case WM_XBUTTONUP:
      return on_x_button_up(hwnd, image, view, wparam, lparam);
    case WM_CAPTURECHANGED:
      return on_capture_changed(view);
    case WM_DPICHANGED:
      return on_dpi_changed(hwnd, lparam);
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

void image_windows_use_band_sink(SetDIBitsToDeviceFunction band_sink) { g_band_sink = band_sink; }

void image_register_class() {
  HINSTANCE module = GetModuleHandleA(nullptr);
  WNDCLASSA window_class = {};
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = image_wndproc;
  window_class.cbWndExtra = sizeof(DisplayImage*) + sizeof(ImageView*);
  window_class.hInstance = module;
  window_class.hIcon = LoadIconA(module, MAKEINTRESOURCEA(CLASS_ICON_RESOURCE));
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.lpszClassName = IMAGE_WINDOW_CLASS;
  RegisterClassA(&window_class);
}

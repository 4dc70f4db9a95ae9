#include "gui/view/pixel_readout_win.h"

#include <commctrl.h>

#include <cstring>

#include "gui/view/pixel_readout.h"
#include "gui/view/view_geometry.h"
#include "image/image_lock.h"
#include "render/bitmap_setup.h"

namespace {

constexpr UINT_PTR TOOL_ID = 1;
// The tip stands right of and below the cursor's hot spot, clear of the
// arrow, so that it never lies under the cursor.
constexpr int32_t TIP_OFFSET_X = 16;
constexpr int32_t TIP_OFFSET_Y = 20;
// A tooltip breaks its text at line ends only once it has a width limit.
constexpr LPARAM TIP_MAX_WIDTH = 2000;

TOOLINFOA tool_of(HWND hwnd, char* text) {
  TOOLINFOA tool = {};
  // comctl32 before version 6, which a program gets unless its manifest asks
  // for 6, refuses the larger structure that newer headers declare.
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT;
  tool.hwnd = hwnd;
  tool.uId = TOOL_ID;
  tool.lpszText = text;
  return tool;
}

HWND create_tip(HWND hwnd) {
  const INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
  if (!tip) return nullptr;
  char empty[] = "";
  TOOLINFOA tool = tool_of(hwnd, empty);
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, TIP_MAX_WIDTH);
  return tip;
}

// Asks Windows for one WM_MOUSELEAVE each time the cursor comes in.
void track_leaving(HWND hwnd, ImageView* view) {
  if (view->readout_tracking) return;
  TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd, 0};
  view->readout_tracking = TrackMouseEvent(&track) ? 1 : 0;
}

void stop_tracking(HWND hwnd, ImageView* view) {
  if (!view->readout_tracking) return;
  TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE | TME_CANCEL, hwnd, 0};
  TrackMouseEvent(&track);
  view->readout_tracking = 0;
}

// The readout of the pixel under client point (x, y) of the page the view
// shows; false over the background or while the device closes.
bool read_pixel_at(DisplayImage* image, ImageView* view, int32_t x, int32_t y,
                   char text[READOUT_TEXT_SIZE]) {
  if (!image_lock_take_for_reading(image)) return false;
  view_follow_page(view, image);
  ViewPoint pixel;
  const bool on_page = view_page_pixel(image, view, x, y, &pixel);
  if (on_page) readout_text(view->page, pixel.x, pixel.y, text);
  image_lock_release(image);
  return on_page;
}

void hide_tip(HWND hwnd, const ImageView* view) {
  if (!view->readout_tip) return;
  char empty[] = "";
  TOOLINFOA tool = tool_of(hwnd, empty);
  SendMessageA(view->readout_tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

// The one tooltip changes its text and moves. The text is set only when it
// changes, so that a move within one page pixel redraws nothing, and before
// the move: Wine's tracking tooltip shows a new text only once it is
// positioned again.
void show_tip(HWND hwnd, const ImageView* view, int32_t x, int32_t y, char* text) {
  char shown[READOUT_TEXT_SIZE] = "";
  TOOLINFOA tool = tool_of(hwnd, shown);
  SendMessageA(view->readout_tip, TTM_GETTEXTA, sizeof shown, reinterpret_cast<LPARAM>(&tool));
  if (strcmp(shown, text) != 0) {
    tool.lpszText = text;
    SendMessageA(view->readout_tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
  }
  POINT place = {x + TIP_OFFSET_X, y + TIP_OFFSET_Y};
  ClientToScreen(hwnd, &place);
  SendMessageA(view->readout_tip, TTM_TRACKPOSITION, 0, MAKELPARAM(place.x, place.y));
  if (!IsWindowVisible(view->readout_tip)) {
    SendMessageA(view->readout_tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  }
}

}  // namespace

void readout_toggle(HWND hwnd, DisplayImage* image, ImageView* view) {
  view->show_pixel_values = !view->show_pixel_values;
  // Turned on from the menu, the readout shows at once if the cursor is
  // over the window, without waiting for it to move.
  if (view->show_pixel_values) {
    readout_follow_view(hwnd, image, view);
  } else {
    stop_tracking(hwnd, view);
    readout_end(view);
  }
}

void readout_follow_cursor(HWND hwnd, DisplayImage* image, ImageView* view, int32_t x,
                           int32_t y) {
  if (!view->show_pixel_values) return;
  track_leaving(hwnd, view);
  char text[READOUT_TEXT_SIZE];
  if (!read_pixel_at(image, view, x, y, text)) {
    hide_tip(hwnd, view);
    return;
  }
  if (!view->readout_tip) view->readout_tip = create_tip(hwnd);
  if (view->readout_tip) show_tip(hwnd, view, x, y, text);
}

void readout_follow_view(HWND hwnd, DisplayImage* image, ImageView* view) {
  if (!view->show_pixel_values) return;
  POINT cursor = {};
  if (!GetCursorPos(&cursor) || WindowFromPoint(cursor) != hwnd) return;
  ScreenToClient(hwnd, &cursor);
  readout_follow_cursor(hwnd, image, view, cursor.x, cursor.y);
}

void readout_on_leave(HWND hwnd, ImageView* view) {
  view->readout_tracking = 0;
  hide_tip(hwnd, view);
}

void readout_end(ImageView* view) {
  if (view->readout_tip) DestroyWindow(view->readout_tip);
  view->readout_tip = nullptr;
}

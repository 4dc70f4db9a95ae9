// The view options of an image window on the Windows side: the zoom, the
// readout and the highlight (with the ink coverage window's item), each a row of one table with its items in the
// view block of the system menu, their check marks and greying, what their
// commands do, its value in the registry for the next window and its note
// in the title. The trace window has no page and none of them. GUI thread
// only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/view/image_view.h"
#include "gui/view/view_title.h"
#include "image/display_image.h"

// What the window does after a view command changed the view, in this
// order.
enum ViewEffect : uint32_t {
  VIEW_REFIT = 1,           // fit the scale again, the page point at the centre staying
  VIEW_RETITLE = 2,         // show the title again
  VIEW_REDRAW = 4,          // paint the whole view again
  VIEW_FOLLOW_READOUT = 8,  // the readout shows the page pixel now under the cursor
  VIEW_NEW_PAGE = 16,       // first of all: the menu takes the separations of another page
};

// What a new zoom asks of the window, from the menu or the wheel.
constexpr uint32_t VIEW_ZOOM_EFFECTS = VIEW_REFIT | VIEW_RETITLE | VIEW_REDRAW | VIEW_FOLLOW_READOUT;

// Ordinary windows have the view options; the trace window has none.
bool view_options_apply(const DisplayImage* image);

// Appends the view block: a separator and the items of every option the
// record's window has, an option of its own block after a separator.
void view_options_append_menu_items(HMENU menu, const DisplayImage* image);

// Every item's check mark and greying for the view and the page.
void view_options_refresh_menu(HWND hwnd, const DisplayImage* image, const ImageView* view);

// Carries out view command `wparam` (whatever Windows put in its low four
// bits) and refreshes the menu; `effects` says what the window must do
// after it, 0 when the command changed nothing (a greyed item). False for a
// command that is not a view command.
bool view_options_command(HWND hwnd, DisplayImage* image, ImageView* view, WPARAM wparam,
                          uint32_t* effects);

// The window's title: its own title (built-in or from the ini file) with the
// options' notes after it; and setting it when it changed.
void view_options_title(const DisplayImage* image, const ImageView* view,
                        char title[VIEW_TITLE_SIZE]);
void view_options_show_title(HWND hwnd, const DisplayImage* image, const ImageView* view);

// Reads every option's stored value into the view (the option's default
// where there is none or it is garbage); stores the view's options for the
// next window. Ordinary windows only.
void view_options_read_settings(const DisplayImage* image, ImageView* view);
void view_options_store_settings(const DisplayImage* image, const ImageView* view);

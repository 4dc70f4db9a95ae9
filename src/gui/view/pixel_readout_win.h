// The readout on the Windows side: its system-menu item, the tracking
// tooltip beside the cursor that shows the page pixel under it, the mouse
// tracking that hides it when the cursor leaves the window, and the switch
// that the registry keeps for the next image window. With the item off none
// of it runs: no tooltip exists and no leaving is tracked. Ordinary windows
// only; GUI thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/view/image_view.h"
#include "image/display_image.h"

// The item, after the zoom items.
void readout_append_menu_item(HMENU menu);

// True for the item's command, whatever Windows put in the low four bits.
bool readout_is_command(WPARAM wparam);

// Turns the readout on or off, with the item's check mark; off, the tooltip
// goes.
void readout_toggle(HWND hwnd, DisplayImage* image, ImageView* view);

// The item's check mark for the state.
void readout_refresh_menu(HWND hwnd, const DisplayImage* image);

// The cursor moved to client point (x, y): the tooltip shows the pixel there
// of the page the view shows, or hides over the background beyond the page.
void readout_follow_cursor(HWND hwnd, DisplayImage* image, ImageView* view, int32_t x, int32_t y);

// The view scrolled or zoomed under a cursor that stayed where it was: the
// tooltip shows the page pixel now under it.
void readout_follow_view(HWND hwnd, DisplayImage* image, ImageView* view);

// WM_MOUSELEAVE: the tooltip hides until the cursor comes back.
void readout_on_leave(DisplayImage* image);

// Destroys the tooltip with the window.
void readout_end(DisplayImage* image);

// Reads the stored switch into the record (off when there is none or it is
// garbage); stores the record's switch.
void readout_read_setting(DisplayImage* image);
void readout_store_setting(const DisplayImage* image);

// The readout on the Windows side: the tracking tooltip beside the cursor
// that shows the page pixel under it, and the mouse tracking that hides it
// when the cursor leaves the window. With the readout off none of it runs:
// no tooltip exists and no leaving is tracked. Ordinary windows only; GUI
// thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/view/image_view.h"
#include "image/display_image.h"

// Turns the readout on or off; off, the tooltip goes.
void readout_toggle(HWND hwnd, DisplayImage* image, ImageView* view);

// The cursor moved to client point (x, y): the tooltip shows the page pixel
// there, or hides over the background beyond the page.
void readout_follow_cursor(HWND hwnd, DisplayImage* image, ImageView* view, int32_t x,
                           int32_t y);

// The view scrolled or zoomed under a cursor that stayed where it was: the
// tooltip shows the page pixel now under it.
void readout_follow_view(HWND hwnd, DisplayImage* image, ImageView* view);

// WM_MOUSELEAVE: the tooltip hides until the cursor comes back.
void readout_on_leave(HWND hwnd, ImageView* view);

// Destroys the tooltip with the window.
void readout_end(ImageView* view);


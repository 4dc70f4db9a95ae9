// An image window's zoom on the Windows side: its block of the system menu
// with the check marks and greyed ends, its title, and the zoom mode that the
// registry keeps for the next image window. The trace window has no page and
// does not zoom. GUI thread only.
#pragma once

#include <windows.h>

#include "gui/view/view_menu.h"
#include "gui/view/zoom.h"
#include "image/display_image.h"

bool zoom_applies(const DisplayImage* image);
Zoom zoom_of(const DisplayImage* image);

// True for the zoom commands, whatever Windows put in the low four bits.
bool zoom_is_command(WPARAM wparam);

// The zoom that zoom command `wparam` asks for, from the record's scale;
// false for a step beyond the range.
bool zoom_for_command(const DisplayImage* image, WPARAM wparam, Zoom* zoom);

// The zoom `notches` whole Ctrl + wheel notches ask for (positive: in);
// false when the range ends before the first step.
bool zoom_for_notches(const DisplayImage* image, int32_t notches, Zoom* zoom);

// Appends the separator and the five zoom items to the system menu.
void zoom_append_menu_items(HMENU menu);

// Check marks on Actual Size, Fit Page or Fit Width for the mode in use, and
// Zoom In and Zoom Out greyed at the ends of the range.
void zoom_refresh_menu(HWND hwnd, const DisplayImage* image);

// The window's title: its own title (built-in or from the ini file), with
// the zoom and the highlight's note after it; and setting it.
void zoom_window_title(const DisplayImage* image, char title[ZOOM_TITLE_SIZE]);
void zoom_show_title(HWND hwnd, const DisplayImage* image);

// Reads the stored zoom into the record (actual size when there is none or
// it is garbage); stores the record's zoom. Ordinary windows only.
void zoom_read_setting(DisplayImage* image);
void zoom_store_setting(const DisplayImage* image);

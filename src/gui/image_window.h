// Creating a record's image window and keeping its system menu in step with
// the record's separations. GUI thread only.
#pragma once

#include "image/display_image.h"

// The window class of every image window.
extern const char IMAGE_WINDOW_CLASS[];

// The handling of IMAGE_MSG_OPEN: registers the window class (a second
// registration fails without effect) and creates the window.
void image_register_class(DisplayImage* image);

// Creates, places, titles and shows the record's window, stores it in
// `hwnd`, and gives it the program's system menu items. Also used when the
// user has closed the window and the record is repainted.
void image_create_window(DisplayImage* image);

// Brings the separation items of the system menu, their check marks and the
// state of "Show as Gray" up to date with the record.
void image_refresh_menu(DisplayImage* image);

// Enables "Show as Gray" while at most one separation is both used and
// visible, and greys it out otherwise.
void image_update_gray_item(const DisplayImage* image, HMENU menu);

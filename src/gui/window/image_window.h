// One image window's life: creating it where it was last placed, with its
// title and system menu, fitting it to a new bitmap, repainting it and
// destroying it with its record; the placement it keeps meanwhile and
// stores for the next window of its kind; and its system menu kept in step
// with the record's separations. GUI thread only.
#pragma once

#include <windows.h>

#include "image/display_image.h"

// The window class of every image window.
extern const char IMAGE_WINDOW_CLASS[];

// Creates, places, titles and shows the record's window, stores it in
// `hwnd`, and gives it the program's system menu items. Also used when the
// user has closed the window and the record is repainted.
void image_create_window(DisplayImage* image);

// After a size call: refreshes the menu and fits the view to the new bitmap.
void image_on_size(DisplayImage* image);

// Whether the record's window shows one of its kept pages rather than the
// live page.
bool image_shows_kept_page(const DisplayImage* image);
// A size call or an update: the page is being rendered. The page message
// after them: the page is complete. Before it, the page call's note: the
// live page is the newest page call's, whose count a kept page's title
// shows.
void image_on_rendering(DisplayImage* image);
void image_on_page_done(DisplayImage* image);
void image_note_page_call(DisplayImage* image);

// Repaints the window at once (creating it again if the user closed it) and
// adapts the repaint interval to the repaint's duration.
void image_repaint_now(DisplayImage* image);

// Destroys the record's window and GDI objects and frees the record.
void image_destroy(DisplayImage* image);

// The window `hwnd` of the record has moved, or been moved and sized, as a
// normal window: the record keeps its outer position, or its whole outer
// rectangle, as the placement to come back to.
void image_note_position(DisplayImage* image, HWND hwnd);
void image_note_rectangle(DisplayImage* image, HWND hwnd);

// Stores the record's placement for the next window of its kind; the window
// procedure calls it as the window is destroyed, by the program or the user.
void image_store_placement(const DisplayImage* image);

// Paints the whole view again at once, over what it shows now, after a
// change of how the page is shown.
void image_redraw(HWND hwnd);

// Brings the separation items of the system menu, their check marks and the
// state of "Show as Gray" up to date with the page shown: the record's, or
// a kept page's.
void image_refresh_menu(DisplayImage* image);

// After the window has come to show another page: the separation items of
// the page shown before go, and those of the page shown now come.
void image_renew_separation_items(DisplayImage* image);

// Enables "Show as Gray" while at most one of the page's separations is both
// used and visible, and greys it out otherwise.
void image_update_gray_item(const Separation* separations, HMENU menu);

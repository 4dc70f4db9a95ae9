// The ink coverage window of an image window: a small window owned by it,
// one at most, that charts how much of each ink the page takes and how much
// of it is over the limit for the page the view shows, the live one or a
// kept one, counted once for each complete page, a few bands at a time
// between the GUI thread's other messages; Ctrl+C puts
// the table on the clipboard as text. Its placement is remembered in the
// registry. Nothing of it runs before the user first opens it. GUI thread
// only.
#pragma once

#include <windows.h>

#include "gui/view/image_view.h"
#include "image/display_image.h"

extern const char COVERAGE_WINDOW_CLASS[];

// The registry value of the window's placement.
extern const char COVERAGE_PLACEMENT_VALUE[];

// Opens the window of image window `owner`, or brings it forward when it is
// open; the count of a complete page starts at once, with the ink limit of
// the ini file as it is now.
void coverage_window_open(HWND owner, DisplayImage* image, ImageView* view);

// The page message: the page is complete, and an open window counts it.
void coverage_window_page_done(ImageView* view);

// A size call or an update: a new page is being rendered, and an open window
// shows the last complete page's figures marked as such.
void coverage_window_page_changing(ImageView* view);

// A separation was shown or hidden: the table marks the hidden inks anew.
void coverage_window_inks_changed(ImageView* view);

// The view shows another page, kept or live: an open window shows its
// figures, counting a kept page at its first showing.
void coverage_window_page_shown(ImageView* view);

// Closes the window with its image window.
void coverage_window_close(ImageView* view);

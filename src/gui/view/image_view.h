// The GUI thread's own state of one image window: how the user looks at the
// page, kept apart from the device record that the interpreter's thread
// shares, so that a feature of the view adds its state here. Made with the
// window and freed with it; GUI thread only.
#pragma once

#include <cstdint>

#include "gui/view/zoom.h"
#include "image/display_image.h"
#include "image/page.h"
#include "image/win_types.h"
#include "render/kept_pages.h"
#include "render/scale_row.h"

struct ImageView {
  // The page the window shows: the live one as the last size call described
  // it, or a kept one; brought up to date under the image lock by every
  // reader (view_follow_page).
  Page page;
  // The kept page shown, number 0 while the window shows the live page; and
  // whether the interpreter has drawn on the live page since its last page
  // call, so that the live page is a page after the newest kept one.
  ShownPage kept;
  int32_t live_page_newer;
  // The zoom the user chose, and the screen pixels per page pixel that it
  // gave at the last fit (0 / 0, before any, is 1:1).
  Zoom zoom;
  ScaleRatio scale;
  // Mouse-wheel movement not yet worth a whole notch, per bar, in wheel units
  // toward the bitmap's right or bottom end; and of Ctrl + wheel, positive
  // away from the user.
  int32_t hwheel_remainder;
  int32_t vwheel_remainder;
  int32_t zoom_wheel_remainder;
  // A left-button drag that moves the view: the cursor's last client position.
  int32_t drag_active;
  int32_t drag_x;
  int32_t drag_y;
  // The readout of the page pixel under the cursor: whether the user turned
  // it on, its tooltip (made at the first move over the window while it is
  // on) and whether Windows is to tell the window when the cursor leaves it.
  int32_t show_pixel_values;
  HWND readout_tip;
  int32_t readout_tracking;
  // The ink-limit highlight: whether the user turned it on, and the limit in
  // percent of full tint that a pixel's total ink must go over to be marked.
  int32_t ink_highlight;
  int32_t ink_limit;
  // The ink coverage window, once the user opened it (null before and after
  // it), and whether the page is complete: its page message came after the
  // last size call or update.
  HWND coverage_window;
  int32_t page_complete;
};

// A view with every field zero but live_page_newer: actual size, nothing
// gathered, nothing on, the live page shown.
ImageView* image_view_new();
void image_view_free(ImageView* view);

// Whether the window of the view (which may be null: no window) shows a
// kept page.
bool view_shows_kept_page(const ImageView* view);

// Brings view->page up to date with the page shown: the kept one as it was
// made, or the record's (page_follow_record). The caller holds the image
// lock.
void view_follow_page(ImageView* view, const DisplayImage* image);

// The format word, the separation table and the grey view of the page shown
// (a null view shows the record's): the system menu and its commands follow
// them.
uint32_t view_format(const DisplayImage* image, const ImageView* view);
Separation* view_separations(DisplayImage* image, ImageView* view);
int32_t* view_gray(DisplayImage* image, ImageView* view);

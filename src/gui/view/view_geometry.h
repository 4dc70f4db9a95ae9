// An image window's view of the bitmap: how much of it is visible, where the
// two scroll positions stand and how far a scroll request or a wheel turn
// moves them, and what one paint draws and fills. Pure arithmetic on the
// record's geometry and the window's view, whose page the caller has
// brought up to date under the image lock; the window procedure makes the
// Windows calls. `bar` is VIEW_SB_HORZ or VIEW_SB_VERT. Every size and
// position is a signed pixel count.
#pragma once

#include <cstdint>

#include "gui/view/image_view.h"
#include "image/display_image.h"
#include "render/scale_row.h"

// Windows' numbers of the scroll bars, the scroll requests and the wheel's
// notch, as the window procedure passes them on; it checks them against
// windows.h's SB_HORZ ... WHEEL_PAGESCROLL.
enum : int32_t {
  VIEW_SB_HORZ = 0,
  VIEW_SB_VERT = 1,
  VIEW_SB_LINEUP = 0,
  VIEW_SB_LINEDOWN = 1,
  VIEW_SB_PAGEUP = 2,
  VIEW_SB_PAGEDOWN = 3,
  VIEW_SB_THUMBPOSITION = 4,
  VIEW_SB_THUMBTRACK = 5,
  VIEW_SB_TOP = 6,
  VIEW_SB_LEFT = 6,
  VIEW_SB_BOTTOM = 7,
  VIEW_SB_RIGHT = 7,
  VIEW_SB_ENDSCROLL = 8,
  VIEW_WHEEL_DELTA = 120,
};
// The user's "lines per notch" when a notch scrolls a page.
enum : uint32_t { VIEW_WHEEL_PAGESCROLL = 0xFFFFFFFF };

// The scale the view shows the page at, in screen pixels per page pixel:
// 1:1 until a zoom sets another. Every position, size and maximum of the view
// is in screen pixels at this scale.
ScaleRatio view_ratio(const ImageView* view);

// Sets the scale to `ratio` and moves both scroll positions so that the page
// point under client point (anchor_x, anchor_y) stays there; the next fit
// clamps them into the new range.
void view_rescale(DisplayImage* image, ImageView* view, ScaleRatio ratio, int32_t anchor_x,
                  int32_t anchor_y);

// Fits one axis to a client size: the visible part is the client size
// clipped to the bitmap, the maximum is what lies beyond it (never below 0),
// and the position is pulled back within the maximum. A page with nothing
// to show counts as a bitmap of 0 x 0.
void view_fit(DisplayImage* image, const ImageView* view, int32_t bar, int32_t client_size);

// The bitmap's size along the bar as the last fit saw it: the visible part
// and the maximum together. The scroll bar's range comes from here, so
// scrolling, which runs without the image lock, never reads the header.
int32_t view_extent(const DisplayImage* image, int32_t bar);

// The step in pixels that scroll request `request` of one bar asks for
// (VIEW_SB_LINEUP ... VIEW_SB_ENDSCROLL; unknown codes ask for nothing),
// before the clamp. `thumb` is the 16-bit thumb position of
// VIEW_SB_THUMBPOSITION and VIEW_SB_THUMBTRACK. VIEW_SB_LEFT and
// VIEW_SB_RIGHT go to the ends, as VIEW_SB_TOP and VIEW_SB_BOTTOM do.
int64_t view_request_step(const DisplayImage* image, int32_t bar, int32_t request, int32_t thumb);

// The step in pixels of a wheel movement of `delta` wheel units, positive
// toward the bitmap's right or bottom end. Movement is gathered until it
// makes whole notches of VIEW_WHEEL_DELTA, so a high-resolution wheel's small
// deltas add up to what one notch of an ordinary wheel does; what is left over
// waits for the next movement in the same direction and is dropped when the
// direction turns. A notch scrolls `lines_per_notch` line steps (the user's
// wheel setting; a line is a sixteenth of the visible part, as for the scroll
// bar's arrows), or one page when it is VIEW_WHEEL_PAGESCROLL.
int64_t view_wheel_step(const DisplayImage* image, ImageView* view, int32_t bar, int32_t delta,
                        uint32_t lines_per_notch);

// The whole notches of a Ctrl + wheel movement of `delta` wheel units,
// positive away from the user; movement is gathered as for scrolling.
int32_t view_zoom_notches(ImageView* view, int32_t delta);

// The zoom `notches` whole Ctrl + wheel notches ask for (positive: in), a
// step from the view's scale for each; false when the range ends before the
// first step.
bool view_zoom_after_notches(const ImageView* view, int32_t notches, Zoom* zoom);

// Moves the bar's position by `step`, clamped so that it stays from 0 to the
// maximum, and returns how far it moved: 0 when it is already at the end
// that the step points to.
int32_t view_scroll_by(DisplayImage* image, int32_t bar, int64_t step);

struct ViewRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// A block of the bitmap to draw: its top-left pixel, column src_x and row
// src_row counted from the top of the page, lands at (dest_x, dest_y).
struct ViewBlock {
  int32_t dest_x;
  int32_t dest_y;
  int32_t width;
  int32_t height;
  int32_t src_x;
  int32_t src_row;
};

// What one paint of the client rectangle `paint` does: the part of the
// bitmap under it, and the background fills right of and below the bitmap
// (they overlap in the bottom-right corner). A page with nothing to show
// gets no block, and its fills cover the whole rectangle.
struct ViewPaint {
  bool has_block;
  ViewBlock block;
  bool has_right_fill;
  ViewRect right_fill;
  bool has_bottom_fill;
  ViewRect bottom_fill;
};

ViewPaint view_plan_paint(const DisplayImage* image, const ImageView* view, ViewRect paint);

struct ViewPoint {
  int32_t x;
  int32_t y;
};

// The page pixel that client point (client_x, client_y) shows: the one whose
// area holds the point's screen pixel of the scaled page, as the paint takes
// it (screen pixel s shows page pixel s * den / num, the remainder
// discarded). False outside the visible part, over the background beyond the
// page, and for a page with nothing to show.
bool view_page_pixel(const DisplayImage* image, const ImageView* view, int32_t client_x,
                     int32_t client_y, ViewPoint* pixel);

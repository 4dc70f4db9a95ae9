#include "gui/view/view_geometry.h"

#include <algorithm>

#include "gui/view/zoom.h"

namespace {

constexpr int32_t LINES_PER_VISIBLE_PART = 16;

// One axis of the view as the record holds it.
struct Axis {
  int32_t visible;
  int32_t pos;
  int32_t max;
};

Axis read_axis(const DisplayImage* image, int32_t bar) {
  if (bar == VIEW_SB_HORZ) return {image->client_width, image->hscroll_pos, image->hscroll_max};
  return {image->client_height, image->vscroll_pos, image->vscroll_max};
}

// The page's size in screen pixels along the bar as the view shows it. A page with
// nothing to show is an empty bitmap to the view, whatever size its last size
// call gave, so that its window shows only the background: a refused call
// leaves the header's size behind, and the block there would be left
// unpainted with whatever the window showed before.
int32_t shown_size(const ImageView* view, int32_t bar) {
  const Page& page = view->page;
  if (!page_has_rows(page)) return 0;
  return scale_size(view_ratio(view), bar == VIEW_SB_HORZ ? page.width : page.height);
}

void write_axis(DisplayImage* image, int32_t bar, const Axis& axis) {
  if (bar == VIEW_SB_HORZ) {
    image->client_width = axis.visible;
    image->hscroll_pos = axis.pos;
    image->hscroll_max = axis.max;
  } else {
    image->client_height = axis.visible;
    image->vscroll_pos = axis.pos;
    image->vscroll_max = axis.max;
  }
}

int32_t* wheel_remainder(ImageView* view, int32_t bar) {
  return bar == VIEW_SB_HORZ ? &view->hwheel_remainder : &view->vwheel_remainder;
}

// A line is a sixteenth of the visible part, so a small view may have
// lines of 0 pixels; a page always moves at least one pixel.
int32_t line_step(int32_t visible) { return visible / LINES_PER_VISIBLE_PART; }

int32_t page_step(int32_t visible) { return std::max(visible, 1); }

// Gathers wheel movement into whole notches; what is left over waits for the
// next movement in the same direction and is dropped when the direction turns.
int64_t gather_notches(int32_t* remainder, int32_t delta) {
  const bool direction_turned = (delta < 0 && *remainder > 0) || (delta > 0 && *remainder < 0);
  const int64_t gathered = (direction_turned ? 0 : int64_t{*remainder}) + delta;
  *remainder = static_cast<int32_t>(gathered % VIEW_WHEEL_DELTA);
  return gathered / VIEW_WHEEL_DELTA;
}

// The page pixel along one axis under client coordinate `client`, or -1.
int32_t page_pixel_along(const DisplayImage* image, const ImageView* view, int32_t bar,
                         int32_t client) {
  const Axis axis = read_axis(image, bar);
  const int64_t screen = int64_t{axis.pos} + client;
  if (client < 0 || client >= axis.visible || screen >= shown_size(view, bar)) return -1;
  const ScaleRatio ratio = view_ratio(view);
  return static_cast<int32_t>(screen * ratio.den / ratio.num);
}

int64_t notch_step(int32_t visible, uint32_t lines_per_notch) {
  if (lines_per_notch == VIEW_WHEEL_PAGESCROLL) return page_step(visible);
  return std::min<int64_t>(int64_t{lines_per_notch} * line_step(visible), INT32_MAX);
}

}  // namespace

ScaleRatio view_ratio(const ImageView* view) {
  if (view->scale.num <= 0 || view->scale.den <= 0) return {1, 1};
  return view->scale;
}

void view_rescale(DisplayImage* image, ImageView* view, ScaleRatio ratio, int32_t anchor_x,
                  int32_t anchor_y) {
  const ScaleRatio from = view_ratio(view);
  image->hscroll_pos = zoom_anchored_position(image->hscroll_pos, anchor_x, from, ratio);
  image->vscroll_pos = zoom_anchored_position(image->vscroll_pos, anchor_y, from, ratio);
  view->scale = ratio;
}

void view_fit(DisplayImage* image, const ImageView* view, int32_t bar, int32_t client_size) {
  Axis axis = read_axis(image, bar);
  const int32_t bitmap = shown_size(view, bar);
  axis.visible = std::min(bitmap, client_size);
  axis.max = bitmap - axis.visible;
  axis.pos = std::min(axis.pos, axis.max);
  write_axis(image, bar, axis);
}

int32_t view_extent(const DisplayImage* image, int32_t bar) {
  const Axis axis = read_axis(image, bar);
  return axis.visible + axis.max;
}

int64_t view_request_step(const DisplayImage* image, int32_t bar, int32_t request, int32_t thumb) {
  const Axis axis = read_axis(image, bar);
  switch (request) {
    case VIEW_SB_LINEUP:
      return -line_step(axis.visible);
    case VIEW_SB_LINEDOWN:
      return line_step(axis.visible);
    case VIEW_SB_PAGEUP:
      return -page_step(axis.visible);
    case VIEW_SB_PAGEDOWN:
      return page_step(axis.visible);
    case VIEW_SB_THUMBPOSITION:
    case VIEW_SB_THUMBTRACK:
      return int64_t{thumb} - axis.pos;
    case VIEW_SB_TOP:
      return -int64_t{axis.pos};
    case VIEW_SB_BOTTOM:
      return int64_t{axis.max} - axis.pos;
    default:
      return 0;
  }
}

int64_t view_wheel_step(const DisplayImage* image, ImageView* view, int32_t bar, int32_t delta,
                        uint32_t lines_per_notch) {
  const int64_t notches = gather_notches(wheel_remainder(view, bar), delta);
  return notches * notch_step(read_axis(image, bar).visible, lines_per_notch);
}

int32_t view_zoom_notches(ImageView* view, int32_t delta) {
  return static_cast<int32_t>(gather_notches(&view->zoom_wheel_remainder, delta));
}

bool view_zoom_after_notches(const ImageView* view, int32_t notches, Zoom* zoom) {
  const int32_t direction = notches > 0 ? 1 : -1;
  ScaleRatio ratio = view_ratio(view);
  bool stepped = false;
  int32_t step = 0;
  for (int32_t i = 0; i != notches && zoom_next_step(ratio, direction, &step); i += direction) {
    ratio = zoom_step_ratio(step);
    *zoom = {ZOOM_STEP, step};
    stepped = true;
  }
  return stepped;
}

int32_t view_scroll_by(DisplayImage* image, int32_t bar, int64_t step) {
  Axis axis = read_axis(image, bar);
  const int32_t moved = static_cast<int32_t>(
      std::clamp<int64_t>(step, -int64_t{axis.pos}, int64_t{axis.max} - axis.pos));
  axis.pos += moved;
  write_axis(image, bar, axis);
  return moved;
}

ViewPaint view_plan_paint(const DisplayImage* image, const ImageView* view, ViewRect paint) {
  const int32_t bitmap_width = shown_size(view, VIEW_SB_HORZ);
  const int32_t bitmap_height = shown_size(view, VIEW_SB_VERT);
  ViewPaint plan = {};
  const int32_t width = std::min(paint.right, bitmap_width - image->hscroll_pos) - paint.left;
  const int32_t height = std::min(paint.bottom, bitmap_height - image->vscroll_pos) - paint.top;
  plan.has_block = width > 0 && height > 0;
  if (plan.has_block) {
    plan.block = {paint.left,
                  paint.top,
                  width,
                  height,
                  image->hscroll_pos + paint.left,
                  image->vscroll_pos + paint.top};
  }
  plan.has_right_fill = paint.right > bitmap_width;
  if (plan.has_right_fill) plan.right_fill = {bitmap_width, paint.top, paint.right, paint.bottom};
  plan.has_bottom_fill = paint.bottom > bitmap_height;
  if (plan.has_bottom_fill)
    plan.bottom_fill = {paint.left, bitmap_height, paint.right, paint.bottom};
  return plan;
}

bool view_page_pixel(const DisplayImage* image, const ImageView* view, int32_t client_x,
                     int32_t client_y, ViewPoint* pixel) {
  const int32_t x = page_pixel_along(image, view, VIEW_SB_HORZ, client_x);
  const int32_t y = page_pixel_along(image, view, VIEW_SB_VERT, client_y);
  if (x < 0 || y < 0) return false;
  *pixel = {x, y};
  return true;
}

// The zoom of an image window: the steps from 1/16 to 16, the two modes that
// follow the window's size, the scale each gives, where the view goes when
// the scale changes, and the zoom's text in the title and in the registry.
// Pure arithmetic; the window procedure makes the Windows calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/scale_row.h"

// ZOOM_STEP with step 0 is actual size, the zero a new view starts with.
enum ZoomMode : int32_t {
  ZOOM_STEP = 0,
  ZOOM_FIT_PAGE = 1,
  ZOOM_FIT_WIDTH = 2,
};

// Steps from actual size: -8 is 1/16, 8 is 16.
enum : int32_t {
  ZOOM_STEP_MIN = -8,
  ZOOM_STEP_MAX = 8,
  ZOOM_SETTING_SIZE = 16,
};

struct Zoom {
  int32_t mode;
  int32_t step;  // ZOOM_STEP only
};

bool zoom_is_actual(Zoom zoom);

// The ratio of step `step` (ZOOM_STEP_MIN to ZOOM_STEP_MAX).
ScaleRatio zoom_step_ratio(int32_t step);

// The area a fit mode fills: the client area with no scroll bar shown, and the
// width a vertical bar takes from it when the page is taller than the window.
struct ZoomArea {
  int32_t width;
  int32_t height;
  int32_t vertical_bar_width;
};

// The scale of `zoom` for a page of `page_width` x `page_height` (1:1 for an
// empty page): a step's ratio, or the largest ratio that shows the whole page
// (Fit Page) or its whole width (Fit Width) in the area, within the steps'
// range, reduced, and with a denominator of at most SCALE_MAX_DEN.
ScaleRatio zoom_ratio(Zoom zoom, int32_t page_width, int32_t page_height, const ZoomArea& area);

// The step after `ratio` toward larger (direction 1) or smaller (-1) scales,
// or false at the end of the range.
bool zoom_next_step(ScaleRatio ratio, int32_t direction, int32_t* step);

// The scroll position that keeps the page point under client coordinate
// `anchor` where it is when the scale goes from `from` to `to`; not clamped
// to the new range, but never below 0.
int32_t zoom_anchored_position(int32_t position, int32_t anchor, ScaleRatio from, ScaleRatio to);

// The zoom's note in the window's title, such as "25%", "33.3%" or "Fit
// Page"; empty at actual size. Cut to fit `size` bytes.
void zoom_title_note(Zoom zoom, char* note, size_t size);

// The registry text of a zoom: "actual", "fit-page", "fit-width", or a step
// as "1/4", "3/2" or "2".
void zoom_format_setting(Zoom zoom, char text[ZOOM_SETTING_SIZE]);

// Reads a text that zoom_format_setting makes; anything else is actual size.
Zoom zoom_parse_setting(const char* text);

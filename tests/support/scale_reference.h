// The tests' own statement of how a page looks at a zoom, pixel by pixel.
// Below 1:1 a screen pixel is the average of the page pixels under it, each
// weighted by the area of it that the screen pixel covers (page pixel i spans
// num parts from i x num, screen pixel s spans den parts from s x den),
// rounded to the nearest level; at 1:1 and above it is the page pixel under
// the screen pixel's top-left corner.
#pragma once

#include <cstdint>
#include <functional>

#include "render/scale_row.h"

// `page(x, y)` gives a page pixel as 0x00RRGGBB; so does the result.
typedef std::function<uint32_t(int32_t x, int32_t y)> PageColours;

uint32_t scaled_reference_pixel(const PageColours& page, int32_t page_width, int32_t page_height,
                                ScaleRatio ratio, int32_t x, int32_t y);

// The ratio Fit Page must show a page at, as the user sees it: the largest
// at which the whole page is inside the client area.
ScaleRatio fit_page_ratio(int32_t client_width, int32_t client_height, int32_t width,
                          int32_t height);

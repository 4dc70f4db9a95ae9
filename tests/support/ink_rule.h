// The tests' own statement of the ink limit, written from the rule and not
// from the program's arithmetic: a page pixel's total ink is the sum of the
// tints (0 to 255, a full tint being 100%) of its four process inks, or of
// every used entry of a separation row, shown or hidden; a 1-bit ink is
// either none or a full tint. The pixel is over the limit when that total,
// in percent of one full tint rounded to the nearest whole percent, is more
// than the limit.
#pragma once

#include <cstdint>

#include "image/display_image.h"

// The total tint of pixel `x` of `row`, a row of a CMYK or separation format;
// `separations` says which entries a separation row uses.
uint32_t rule_total_tint(uint32_t format, const Separation* separations, const uint8_t* row,
                         int32_t x);

// The tint of ink `ink` of that pixel: c, m, y or k (0 to 3) of a CMYK row,
// entry `ink` of a separation row (0 for an entry the row does not use).
uint32_t rule_ink_tint(uint32_t format, const Separation* separations, const uint8_t* row,
                       int32_t x, int32_t ink);

bool rule_over_limit(uint32_t total_tint, int32_t limit_percent);

// The colour of an ink as the window paints it: full coverage of that ink
// alone, through the page's own row conversion, so that a chart of the
// page's inks shows each in the colour it has on the page. Pure.
#pragma once

#include <cstdint>

#include "image/page.h"

// The BGRX pixel (as the converters make it) of ink `ink` (the tally's ink:
// c, m, y, k of a CMYK page, a separation entry of a separation page) at
// full tint alone on a page of the format and separations of `page`, each
// used ink shown whatever the page's view hides; white for a page without
// inks.
uint32_t ink_full_colour(const Page& page, int32_t ink);

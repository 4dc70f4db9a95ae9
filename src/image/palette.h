// The colours of the palette formats. The window's palette, the clipboard's
// colour table and the clipboard palette all take their colours from here, so
// the three always agree.
#pragma once

#include <cstdint>

// Writes the colour of entry `index` of the palette of `format`. Writes
// nothing for a format without a palette, nor for an index outside 0 to the
// format's colour count minus one.
void format_palette_entry(uint32_t format, int32_t index, uint8_t* red, uint8_t* green, uint8_t* blue);

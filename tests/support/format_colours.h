// What the formats' colours are, written from the format rules for the
// tests, independently of the program's and the stand-in's code, so that a
// fault in the program's palette shows in every test that checks colours.
// Colours are 0x00RRGGBB.
#pragma once

#include <cstdint>

// Entry `index` of a palette format's palette: native 1-bit white then
// black; native 4-bit the sixteen colours of half and full levels with the
// two greys at 7 and 8; native 8-bit four levels of each primary and then 32
// greys; grey formats the levels from black to white.
uint32_t rule_palette_colour(uint32_t format, int32_t index);

// How often the repaint timer repaints a page that is still being rendered:
// every repaint measures its own duration and sets the number of timer ticks
// until the next one.
#pragma once

#include <cstdint>

// Milliseconds between two readings of the system clock, from their seconds
// and milliseconds only; a change of minute in between counts as one wrap.
int32_t repaint_elapsed_ms(int32_t start_second, int32_t start_millisecond, int32_t end_second,
                           int32_t end_millisecond);

// The interval, in ticks of `tick_ms`, after a repaint that took
// `elapsed_ms`: it grows at once to ten times the repaint's duration (in
// ticks, plus one), and shrinks to half of that figure only when it falls
// below a quarter of the interval.
int32_t repaint_next_interval(int32_t interval, int32_t elapsed_ms, int32_t tick_ms);

// Where a window's page items and the mouse's back and forward buttons go
// among the kept pages of its device and its live page, and the page's note
// in the title. Kept pages are numbered from 1 by their page calls; 0 stands
// for the live page.
#pragma once

#include <cstddef>
#include <cstdint>

// The number the live page takes among the kept ones: that of the newest
// page call while the interpreter has not drawn since, else the next one.
uint32_t live_page_number(uint32_t completed, bool live_page_newer);

// Next Page from a kept page goes to the kept page `after` it, or to the
// live page (0) when none is kept before the live page's number.
uint32_t next_page_target(uint32_t after, uint32_t live_number);

// "page 3 of 12" for kept page `shown` of `completed` pages; empty for the
// live page.
void page_title_note(uint32_t shown, uint32_t completed, char* note, size_t size);

/*
 * Turns counts of page calls into page numbers and a title note, holding no state of its own.
 */
#include "gui/view/page_steps.h"

#include <cstdio>

uint32_t live_page_number(uint32_t completed, bool live_page_newer) {
  return live_page_newer ? completed + 1 : completed;
}

uint32_t next_page_target(uint32_t after, uint32_t live_number) {
  // With live number 5, 4 stays 4, but 5 or 0 gives 0.
  return after == 0 || after >= live_number ? 0 : after;
}

void page_title_note(uint32_t shown, uint32_t completed, char* note, size_t size) {
  if (size == 0) return;
  note[0] = '\0';
  if (shown == 0) return;
  snprintf(note, size, "page %u of %u", static_cast<unsigned>(shown),
           static_cast<unsigned>(completed));
}

#include "gui/view/view_title.h"

#include <cstdio>

// Each piece is cut where the title is full, as one text would be.
void view_title(const char* base, const char* const notes[], int32_t count,
                char title[VIEW_TITLE_SIZE]) {
  int32_t length = snprintf(title, VIEW_TITLE_SIZE, "%s", base);
  int32_t shown = 0;
  for (int32_t i = 0; i < count && length < VIEW_TITLE_SIZE; ++i) {
    if (notes[i][0] == '\0') continue;
    length += snprintf(title + length, static_cast<size_t>(VIEW_TITLE_SIZE - length), "%s%s",
                       shown == 0 ? " (" : ", ", notes[i]);
    ++shown;
  }
  if (shown > 0 && length < VIEW_TITLE_SIZE) {
    snprintf(title + length, static_cast<size_t>(VIEW_TITLE_SIZE - length), ")");
  }
}

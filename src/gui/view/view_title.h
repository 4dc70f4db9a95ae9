// The title of an image window: its own title with the notes of the view
// options in use after it, such as "Tavrel Image (25%, ink over 300%)".
#pragma once

#include <cstdint>

enum : int32_t {
  VIEW_TITLE_SIZE = 256,
  VIEW_NOTE_SIZE = 32,
};

// `base` with the `count` notes that are not empty after it in parentheses,
// separated by ", "; without one, `base` alone. Cut to fit VIEW_TITLE_SIZE.
void view_title(const char* base, const char* const notes[], int32_t count,
                char title[VIEW_TITLE_SIZE]);

// The GUI thread's own state of one image window: how the user looks at the
// page, kept apart from the device record that the interpreter's thread
// shares. Made with the window and freed with it; GUI thread only.
#pragma once

#include <cstdint>

#include "image/page.h"

struct ImageView {
  // The page the window paints, as the last size call described it; brought
  // up to date under the image lock at each paint (page_follow_record).
  Page page;
  // A left-button drag that moves the view: the cursor's last client position.
  int32_t drag_active;
  int32_t drag_x;
  int32_t drag_y;
};

// A view with every field zero.
ImageView* image_view_new();
void image_view_free(ImageView* view);

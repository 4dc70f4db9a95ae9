#include "gui/view/image_view.h"

ImageView* image_view_new() { return new ImageView{}; }

void image_view_free(ImageView* view) { delete view; }

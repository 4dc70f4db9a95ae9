#include "gui/view/image_view.h"

#include "render/bitmap_setup.h"

// Until a page call says otherwise, the live page is taken for a new one:
// Previous Page then goes to the newest kept page.
ImageView* image_view_new() {
  ImageView* view = new ImageView{};
  view->live_page_newer = 1;
  return view;
}

void image_view_free(ImageView* view) { delete view; }

bool view_shows_kept_page(const ImageView* view) { return view && view->kept.number != 0; }

void view_follow_page(ImageView* view, const DisplayImage* image) {
  if (view_shows_kept_page(view)) {
    view->page = view->kept.page;
  } else {
    page_follow_record(&view->page, image);
  }
}

uint32_t view_format(const DisplayImage* image, const ImageView* view) {
  return view_shows_kept_page(view) ? view->kept.layout.format : image->format;
}

Separation* view_separations(DisplayImage* image, ImageView* view) {
  return view_shows_kept_page(view) ? view->kept.layout.separations : image->separations;
}

int32_t* view_gray(DisplayImage* image, ImageView* view) {
  return view_shows_kept_page(view) ? &view->kept.page.show_as_gray : &image->show_as_gray;
}

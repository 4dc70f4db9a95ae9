/*
 * Paints a display record through the renderer's own drawing calls, so a test gets the record's
 * page in a device context of its choice. record_target supplies the target; the two draw
 * functions derive the page from the record and the view from the ink limit anew on each call,
 * then pass the coordinates on unchanged.
 */
#include "support/win/record_paint.h"

#include "render/bitmap_setup.h"
#include "support/sized_record.h"

DrawTarget record_target(const DisplayImage* image, HDC dc, DrawScreen screen) {
  return {dc, screen, image->palette, SetDIBitsToDevice, true};
}

void record_draw(const DisplayImage* image, const DrawTarget& target, int32_t dest_x,
                 int32_t dest_y, int32_t width, int32_t height, int32_t src_x, int32_t src_row,
                 int32_t ink_limit) {
  image_draw(page_of_record(image), paint_view_of(ink_limit), target, dest_x, dest_y, width, height,
             src_x, src_row);
}

void record_draw_scaled(const DisplayImage* image, const DrawTarget& target, ScaleRatio ratio,
                        int32_t dest_x, int32_t dest_y, int32_t width, int32_t height,
                        int32_t src_x, int32_t src_y, int32_t ink_limit) {
  image_draw_scaled(page_of_record(image), paint_view_of(ink_limit), target, ratio, dest_x, dest_y,
                    width, height, src_x, src_y);
}

/*
 * Puts the clipboard's DIB into global memory and makes its palette, leaving the record unchanged.
 */
#include "render/clipboard_win.h"

#include "render/bitmap_setup_win.h"
#include "render/clipboard.h"

HGLOBAL image_copy_dib(const DisplayImage* image) {
  ClipboardLayout layout;
  if (!clipboard_layout(image, &layout)) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, layout.block_size);
  if (!block) return nullptr;
  uint8_t* bytes = static_cast<uint8_t*>(GlobalLock(block));
  if (!bytes) {
    // Only this path frees the block; after a successful fill it is unlocked and passes to the
    // caller.
    GlobalFree(block);
    return nullptr;
  }
  clipboard_fill_dib(image, &layout, bytes);
  GlobalUnlock(block);
  return block;
}

HPALETTE image_copy_palette(const DisplayImage* image) {
  return create_format_palette(image->format, image->header.biClrUsed);
}

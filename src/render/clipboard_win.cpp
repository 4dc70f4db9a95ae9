/*
 * Puts the page's packed DIB into a new global block and makes its palette; the caller owns both
 * results.
 */
#include "render/clipboard_win.h"

#include "render/bitmap_setup_win.h"

HGLOBAL page_copy_dib(const Page& page, const ClipboardLayout& layout) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, layout.block_size);
  if (!block) return nullptr;
  uint8_t* bytes = static_cast<uint8_t*>(GlobalLock(block));
  if (!bytes) {
    // The handle has not been returned yet, so it must be freed here or its memory is lost.
    GlobalFree(block);
    return nullptr;
  }
  clipboard_fill_dib(page, &layout, bytes);
  GlobalUnlock(block);
  return block;
}

HPALETTE page_copy_palette(const Page& page) {
  return create_format_palette(page.format, static_cast<DWORD>(page.info.color_count));
}

// The page for the clipboard: a packed DIB in movable global memory and, for
// palette formats, a palette. Both are called while the page's rows are
// held (the image lock, for the interpreter's).
#pragma once

#include <windows.h>

#include "image/page.h"
#include "render/clipboard.h"

// Returns the unlocked block for the layout of clipboard.h, or null when the
// block cannot be allocated or locked.
HGLOBAL page_copy_dib(const Page& page, const ClipboardLayout& layout);

// Returns a new palette with the colours of the page's palette format, or
// null when the format has none or the palette cannot be made.
HPALETTE page_copy_palette(const Page& page);

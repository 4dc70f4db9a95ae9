// The page for the clipboard: a packed DIB in movable global memory and, for
// palette formats, a palette. Both are called on the GUI thread with the
// image lock held.
#pragma once

#include <windows.h>

#include "image/display_image.h"

// Returns the unlocked block, or null when the record has nothing to show or
// the block cannot be allocated or locked.
HGLOBAL image_copy_dib(const DisplayImage* image);

// Returns a new palette with the colours of the record's palette format, or
// null when the format has none or the palette cannot be made.
HPALETTE image_copy_palette(const DisplayImage* image);

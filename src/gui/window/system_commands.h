// The image window's own system-menu commands: copying the page to the
// clipboard, the grey view and showing or hiding single separations.
#pragma once

#include <windows.h>

#include "gui/view/image_view.h"
#include "image/display_image.h"

// WM_SYSCOMMAND: the copy command gives 0; the toggles and every other
// command end in the default window procedure.
LRESULT on_syscommand(HWND hwnd, DisplayImage* image, ImageView* view, WPARAM wparam,
                      LPARAM lparam);

// The clipboard's opening: OpenClipboard, or one that a test gives to watch
// every attempt.
using OpenClipboardFunction = BOOL(WINAPI*)(HWND owner);

// Puts the page the view shows on the clipboard as CF_DIB, with CF_PALETTE
// for palette formats; shows a message box when memory for the bitmap is
// short. A clipboard held elsewhere (`open_clipboard` fails) is tried again
// a few times before nothing is copied.
void copy_to_clipboard(HWND hwnd, DisplayImage* image, ImageView* view,
                       OpenClipboardFunction open_clipboard);
void toggle_gray_view(HWND hwnd, DisplayImage* image, ImageView* view);
void toggle_separation(HWND hwnd, DisplayImage* image, ImageView* view, int32_t index);

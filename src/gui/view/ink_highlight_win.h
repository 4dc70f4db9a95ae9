// The ink-limit highlight of an image window on the Windows side: its item
// at the end of the view block of the system menu, checked while it is on
// and greyed for a page without inks; the limit, from the ini file; its note
// in the title; and the state the registry keeps for the next image window.
// The trace window has no page and no highlight. GUI thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "image/display_image.h"

enum : int32_t { INK_NOTE_SIZE = 32 };

void ink_highlight_append_menu_item(HMENU menu);

// True for the highlight's command, whatever Windows put in the low four bits.
bool ink_highlight_is_command(WPARAM wparam);

// Turns the highlight on or off, reading the limit again as it comes on; a
// page without inks leaves it as it is, its item being greyed.
void toggle_ink_highlight(HWND hwnd, DisplayImage* image);

// The item's check mark for the state, greyed unless the page has inks.
void ink_highlight_refresh_menu(HWND hwnd, const DisplayImage* image);

// "ink over 300%" while the page is painted with the highlight; empty
// otherwise.
void ink_highlight_title_note(const DisplayImage* image, char note[INK_NOTE_SIZE]);

// Reads the stored state into the record (off when there is none or it is
// garbage), with the limit when it is on; stores the record's state.
// Ordinary windows only.
void ink_highlight_read_setting(DisplayImage* image);
void ink_highlight_store_setting(const DisplayImage* image);

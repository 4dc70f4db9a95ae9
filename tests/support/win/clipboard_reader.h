// The clipboard as another program meets it. Anyone may hold the clipboard
// for a moment (Wine's clipboard manager reads every new copy to hand it to
// X, as clipboard managers do on Windows), so opening it is retried for as
// long as a busy machine needs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Opens the clipboard for `owner` (null: for this thread), trying for at
// most WAIT_LIMIT_MS; false when it stayed held elsewhere.
bool open_clipboard_soon(HWND owner);

// Empties the clipboard, as a test leaves it.
void clear_clipboard(HWND owner);

// What the clipboard holds, read back as another program would.
struct ClipboardCopy {
  bool has_dib = false;
  std::vector<uint8_t> dib;  // the packed DIB's bytes
  bool has_palette = false;
  std::vector<PALETTEENTRY> palette;
  std::string text;
};

// Fails the test when the clipboard cannot be opened.
ClipboardCopy read_clipboard(HWND owner);

// The packed DIB's header; all zero when there is none.
BITMAPINFOHEADER clipboard_dib_header(const ClipboardCopy& copy);

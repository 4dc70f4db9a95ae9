/*
 * Opens the clipboard with retries and copies its contents into memory the test owns. Every
 * successful open is paired with a CloseClipboard, and all copying happens between the two,
 * because the handles belong to the clipboard.
 */
#include "support/win/clipboard_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/win/gui_harness.h"

bool open_clipboard_soon(HWND owner) {
  return wait_until([&] { return OpenClipboard(owner) != 0; });
}

void clear_clipboard(HWND owner) {
  if (!open_clipboard_soon(owner)) return;
  EmptyClipboard();
  CloseClipboard();
}

ClipboardCopy read_clipboard(HWND owner) {
  ClipboardCopy copy;
  if (!open_clipboard_soon(owner)) {
    ADD_FAILURE() << "the clipboard stayed held elsewhere";
    return copy;
  }
  if (HANDLE dib = GetClipboardData(CF_DIB)) {
    copy.has_dib = true;
    const uint8_t* bytes = static_cast<const uint8_t*>(GlobalLock(dib));
    // GlobalSize may be larger than the size asked for at allocation, so bytes can follow the DIB
    // proper.
    copy.dib.assign(bytes, bytes + GlobalSize(dib));
    GlobalUnlock(dib);
  }
  if (HPALETTE palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE))) {
    copy.has_palette = true;
    // With no buffer the call returns the number of entries, which sizes the vector for the second
    // call.
    copy.palette.resize(GetPaletteEntries(palette, 0, 0, nullptr));
    GetPaletteEntries(palette, 0, static_cast<UINT>(copy.palette.size()), copy.palette.data());
  }
  if (HANDLE text = GetClipboardData(CF_TEXT)) {
    copy.text = static_cast<const char*>(GlobalLock(text));
    GlobalUnlock(text);
  }
  CloseClipboard();
  return copy;
}

BITMAPINFOHEADER clipboard_dib_header(const ClipboardCopy& copy) {
  BITMAPINFOHEADER header = {};
  if (copy.dib.size() >= sizeof header) memcpy(&header, copy.dib.data(), sizeof header);
  return header;
}

/*
 * Packs paths into one movable global block laid out as WM_DROPFILES expects.
 */
#include "support/win/drop_files.h"

#include <shlobj.h>

#include <cstring>

HDROP drop_files_new(const std::vector<std::string>& paths) {
  // The extra byte is the NUL that ends the list; GMEM_ZEROINIT has already set it.
  size_t size = sizeof(DROPFILES) + 1;
  for (const std::string& path : paths) size += path.size() + 1;
  HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  DROPFILES* files = static_cast<DROPFILES*>(GlobalLock(drop));
  files->pFiles = sizeof(DROPFILES);
  files->fWide = FALSE;
  char* text = reinterpret_cast<char*>(files + 1);
  for (const std::string& path : paths) {
    memcpy(text, path.c_str(), path.size() + 1);
    text += path.size() + 1;
  }
  GlobalUnlock(drop);
  return static_cast<HDROP>(drop);
}

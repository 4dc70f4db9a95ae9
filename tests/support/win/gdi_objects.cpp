/*
 * Counts this process's GDI objects, probing every handle index in a fixed range when
 * GetGuiResources reports 0.
 */
#include "support/win/gdi_objects.h"

#include <cstdint>

namespace {

constexpr uintptr_t FIRST_HANDLE_INDEX = 0x10;
constexpr uintptr_t LAST_HANDLE_INDEX = 0xFFFF;

DWORD count_by_handle_index() {
  DWORD count = 0;
  for (uintptr_t index = FIRST_HANDLE_INDEX; index <= LAST_HANDLE_INDEX; ++index) {
    // GetObjectType returns 0 for a value that names no object.
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++count;
  }
  return count;
}

}  // namespace

DWORD gdi_object_count() {
  const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  return reported != 0 ? reported : count_by_handle_index();
}

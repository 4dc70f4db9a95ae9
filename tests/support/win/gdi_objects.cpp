#include "support/win/gdi_objects.h"

#include <cstdint>

namespace {

// The process environment block of a 64-bit process points to the GDI
// handle table at this offset. Each entry is 24 bytes, its object type in
// byte 14 (0 for a free entry).
constexpr size_t GDI_TABLE_OFFSET = 0xF8;
constexpr size_t GDI_ENTRY_SIZE = 24;
constexpr size_t GDI_ENTRY_TYPE = 14;
constexpr size_t GDI_TABLE_ENTRIES = 0x10000;

typedef void*(WINAPI* EnvironmentBlockFunction)();

DWORD count_table_entries() {
  const EnvironmentBlockFunction current_environment_block =
      reinterpret_cast<EnvironmentBlockFunction>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetCurrentPeb")));
  if (!current_environment_block) return 0;
  const uint8_t* environment = static_cast<const uint8_t*>(current_environment_block());
  const uint8_t* table = *reinterpret_cast<const uint8_t* const*>(environment + GDI_TABLE_OFFSET);
  if (!table) return 0;
  DWORD count = 0;
  for (size_t i = 0; i < GDI_TABLE_ENTRIES; ++i) {
    if (table[i * GDI_ENTRY_SIZE + GDI_ENTRY_TYPE] != 0) ++count;
  }
  return count;
}

}  // namespace

// Wine answers 0 to GetGuiResources, which it does not implement; its GDI
// handle table holds this process's objects only (stock objects included),
// so the entries in use are counted there instead.
DWORD gdi_object_count() {
  const DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  return count != 0 ? count : count_table_entries();
}

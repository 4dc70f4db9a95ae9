// Lets a test own the program's settings key: the values found there are put
// aside, the key is removed, and at the end whatever the test left is removed
// and the values put aside come back.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct SavedRegistryValue {
  std::string name;
  DWORD type;
  std::vector<BYTE> data;
};

class SettingsKeyGuard {
 public:
  SettingsKeyGuard();
  ~SettingsKeyGuard();
  SettingsKeyGuard(const SettingsKeyGuard&) = delete;
  SettingsKeyGuard& operator=(const SettingsKeyGuard&) = delete;

 private:
  bool existed_;
  std::vector<SavedRegistryValue> saved_;
};

// The key's path under HKEY_CURRENT_USER.
extern const char SETTINGS_KEY_PATH[];

bool settings_key_exists();
// Writes a value of any type and size, creating the key; false on failure.
bool settings_key_plant(const char* name, DWORD type, const void* data, DWORD size);
// Writes `text` with its terminator as a value of `type`, or, for no text,
// leaves the value missing; false on failure.
bool settings_key_plant_text(const char* name, DWORD type, const char* text);
// Reads a value as stored; false when it is missing.
bool settings_key_read(const char* name, DWORD* type, std::vector<BYTE>* data);
// A value's text up to its first NUL, or "(missing)".
std::string settings_key_text(const char* name);
void settings_key_remove_value(const char* name);

/*
 * Reads, writes and removes values of one key under HKEY_CURRENT_USER, and can restore the key's
 * earlier values. Each function opens the key for itself and closes it before returning, so no
 * handle is shared between calls. SettingsKeyGuard copies the values and deletes the key when
 * constructed, then deletes it again and writes the copies back when destroyed. It therefore has
 * to exist before a test plants values and outlive whatever still writes to the key.
 */
#include "support/win/settings_key.h"

#include <algorithm>
#include <cstring>

const char SETTINGS_KEY_PATH[] = "Software\\Morvane";

namespace {

// Room for the longest value name the registry allows, 16383 characters, and its terminator.
constexpr DWORD NAME_SIZE = 16384;

std::vector<SavedRegistryValue> read_all_values() {
  std::vector<SavedRegistryValue> values;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return values;
  }
  std::vector<char> name(NAME_SIZE);
  for (DWORD index = 0;; ++index) {
    // The call overwrites this with the length of the name it found, so the full buffer size has
    // to be set again for each value.
    DWORD name_size = NAME_SIZE;
    DWORD type = 0;
    DWORD data_size = 0;
    if (RegEnumValueA(key, index, name.data(), &name_size, nullptr, &type, nullptr, &data_size) !=
        ERROR_SUCCESS) {
      break;
    }
    SavedRegistryValue value{std::string(name.data(), name_size), type,
                             std::vector<BYTE>(data_size)};
    // The enumeration asked only for the data's size; with the buffer now that large, this call
    // fetches the bytes.
    RegQueryValueExA(key, value.name.c_str(), nullptr, nullptr, value.data.data(), &data_size);
    values.push_back(value);
  }
  RegCloseKey(key);
  return values;
}

}  // namespace

bool settings_key_exists() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

bool settings_key_plant(const char* name, DWORD type, const void* data, DWORD size) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG outcome = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  return outcome == ERROR_SUCCESS;
}

bool settings_key_plant_text(const char* name, DWORD type, const char* text) {
  settings_key_remove_value(name);
  // Removing first makes a null text mean a missing value. The stored size counts the terminator,
  // so "ab" takes 3 bytes.
  return !text || settings_key_plant(name, type, text, static_cast<DWORD>(strlen(text) + 1));
}

bool settings_key_read(const char* name, DWORD* type, std::vector<BYTE>* data) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD size = 0;
  // Asked without a buffer, the call gives just the type and size; the second call fills the
  // resized vector.
  LONG outcome = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
  if (outcome == ERROR_SUCCESS) {
    data->resize(size);
    outcome = RegQueryValueExA(key, name, nullptr, type, data->data(), &size);
  }
  RegCloseKey(key);
  return outcome == ERROR_SUCCESS;
}

std::string settings_key_text(const char* name) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!settings_key_read(name, &type, &data)) return "(missing)";
  // Data without a NUL is taken whole, because find then returns the end; the bytes a, b, 0, c
  // give "ab".
  return std::string(data.begin(), std::find(data.begin(), data.end(), BYTE{0}));
}

void settings_key_remove_value(const char* name) {
  HKEY key;
  // Opens rather than creates the key, so removing a value cannot bring a missing key into being.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, KEY_SET_VALUE, &key) !=
      ERROR_SUCCESS) {
    return;
  }
  RegDeleteValueA(key, name);
  RegCloseKey(key);
}

// The members are initialised before the body runs, so the values are copied before the key is
// deleted.
SettingsKeyGuard::SettingsKeyGuard() : existed_(settings_key_exists()), saved_(read_all_values()) {
  RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
}

SettingsKeyGuard::~SettingsKeyGuard() {
  RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH);
  // An empty key and a missing one both leave saved_ empty; existed_ tells them apart, so a
  // missing key stays missing.
  if (!existed_) return;
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY_PATH, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  for (const SavedRegistryValue& value : saved_) {
    RegSetValueExA(key, value.name.c_str(), 0, value.type, value.data.data(),
                   static_cast<DWORD>(value.data.size()));
  }
  RegCloseKey(key);
}

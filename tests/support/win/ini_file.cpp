/*
 * Derives the ini path from the running program's own and deletes the file before and after a
 * test.
 */
#include "support/win/ini_file.h"

#include <windows.h>

#include <cstdio>

IniFileGuard::IniFileGuard() {
  char module_path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, module_path, MAX_PATH);
  const std::string program(module_path, length);
  // A program tests.exe gives tests.ini in the same folder.
  path_ = program.substr(0, program.find_last_of('.')) + ".ini";
  DeleteFileA(path_.c_str());
}

IniFileGuard::~IniFileGuard() { DeleteFileA(path_.c_str()); }

bool IniFileGuard::write(const std::string& content) {
  FILE* file = fopen(path_.c_str(), "wb");
  if (!file) return false;
  const bool written = fwrite(content.data(), 1, content.size(), file) == content.size();
  // fclose stands first so that the file is closed even after a short write.
  return fclose(file) == 0 && written;
}

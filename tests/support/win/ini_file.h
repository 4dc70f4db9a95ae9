// Lets a test own the ini file beside the running test program, where the
// settings store looks for window titles: it is removed when the guard is
// made and when it goes.
#pragma once

#include <string>

class IniFileGuard {
 public:
  IniFileGuard();
  ~IniFileGuard();
  IniFileGuard(const IniFileGuard&) = delete;
  IniFileGuard& operator=(const IniFileGuard&) = delete;

  // Replaces the file's content byte for byte; false when it cannot be written.
  bool write(const std::string& content);

 private:
  std::string path_;
};

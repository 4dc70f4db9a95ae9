// The entry's console code page handling, run in-process with the stand-in
// library. Wine has a console only inside a terminal: tests/scripts runs this
// executable inside tmux; elsewhere the code page checks are skipped.
#include "console/entry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "support/win/netpbm_page.h"
#include "support/win/process.h"

namespace {


// Runs the entry with the call log in a fresh file and returns its status.
int32_t run_entry_logged(int32_t argc, const char16_t* const* argv, const ArgumentAllocator* allocator,
                         std::string* log_text) {
  const std::string log = temp_path("calls");
  SetEnvironmentVariableA("TVRL_CALL_LOG", log.c_str());
  const int32_t status = console_entry(argc, argv, allocator);
  SetEnvironmentVariableA("TVRL_CALL_LOG", nullptr);
  *log_text = read_file(log);
  DeleteFileA(log.c_str());
  return status;
}

// A one-pixel page, so that the stand-in has a file to show and does not
// wait for commands on the console.
std::u16string write_tiny_page() {
  const std::string path = temp_path("page") + ".pgm";
  EXPECT_TRUE(write_grey_page(path, 1, 1)) << path;
  return std::u16string(path.begin(), path.end());
}

TEST(ConsoleEntry, OutputCodePageIsUtf8DuringTheRunAndRestoredAfter) {
  const UINT before = GetConsoleOutputCP();
  if (before == 0) GTEST_SKIP() << "no console outside a terminal under Wine";
  ASSERT_NE(before, static_cast<UINT>(CP_UTF8));
  const std::u16string page = write_tiny_page();
  const char16_t* const argv[] = {u"tavrelc", page.c_str()};
  std::string log;
  EXPECT_EQ(run_entry_logged(2, argv, &g_standard_allocator, &log), 0);
  DeleteFileA(std::string(page.begin(), page.end()).c_str());
  EXPECT_NE(log.find("console_output_cp 65001\n"), std::string::npos) << log;
  EXPECT_EQ(GetConsoleOutputCP(), before);
}

void* no_memory(size_t, size_t) { return nullptr; }

TEST(ConsoleEntry, NoMemoryForTheArgumentsLeavesTheCodePageAndRunsNothing) {
  const UINT before = GetConsoleOutputCP();
  const ArgumentAllocator failing = {no_memory, malloc, free};
  const char16_t* const argv[] = {u"tavrelc", u"page.pnm"};
  std::string log;
  EXPECT_EQ(run_entry_logged(2, argv, &failing, &log), -1);
  EXPECT_EQ(GetConsoleOutputCP(), before);
  EXPECT_EQ(log, "") << "the interpreter must not be started";
}

}  // namespace

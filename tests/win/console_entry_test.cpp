// The entry's console code page handling, run in-process with the stand-in
// library. Wine has a console only inside a terminal: tests/scripts runs this
// executable inside tmux; elsewhere the code page checks are skipped.
#include "console/entry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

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

TEST(ConsoleEntry, OutputCodePageIsUtf8DuringTheRunAndRestoredAfter) {
  const UINT before = GetConsoleOutputCP();
  if (before == 0) GTEST_SKIP() << "no console outside a terminal under Wine";
  ASSERT_NE(before, static_cast<UINT>(CP_UTF8));
  const char16_t* const argv[] = {u"tavrelc"};
  std::string log;
  EXPECT_EQ(run_entry_logged(1, argv, &g_standard_allocator, &log), 0);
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

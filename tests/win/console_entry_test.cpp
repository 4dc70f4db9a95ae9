// The entry's console code page handling, run in-process with the stand-in
// library. Wine has a console only inside a terminal: tests/scripts runs this
// executable inside tmux; elsewhere the code page checks are skipped.
#include "console/entry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/win/call_log.h"
#include "support/win/netpbm_page.h"
#include "support/win/process.h"

namespace {

// Runs the entry with the call log in a fresh file and returns its status.
int32_t run_entry_logged(int32_t argc, const char16_t* const* argv, const ArgumentAllocator* allocator,
                         std::vector<std::string>* lines) {
  CallLogFile log;
  log.log_this_process();
  const int32_t status = console_entry(argc, argv, allocator);
  *lines = log.lines();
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
  std::vector<std::string> lines;
  EXPECT_EQ(run_entry_logged(2, argv, &g_standard_allocator, &lines), 0);
  DeleteFileA(std::string(page.begin(), page.end()).c_str());
  EXPECT_EQ(call_log_count(lines, "console_output_cp 65001"), 1u);
  EXPECT_EQ(GetConsoleOutputCP(), before);
}

void* no_memory(size_t, size_t) { return nullptr; }

TEST(ConsoleEntry, NoMemoryForTheArgumentsLeavesTheCodePageAndRunsNothing) {
  const UINT before = GetConsoleOutputCP();
  const ArgumentAllocator failing = {no_memory, malloc, free};
  const char16_t* const argv[] = {u"tavrelc", u"page.pnm"};
  std::vector<std::string> lines;
  EXPECT_EQ(run_entry_logged(2, argv, &failing, &lines), -1);
  EXPECT_EQ(GetConsoleOutputCP(), before);
  EXPECT_TRUE(lines.empty()) << "the interpreter must not be started";
}

}  // namespace

// Runs the real tavrelc.exe with the stand-in library and checks what the
// library receives and what the program reports.
#include <gtest/gtest.h>

#include <cstdio>

#include <set>
#include <string>
#include <vector>

#include "support/win/call_log.h"
#include "support/win/netpbm_page.h"
#include "support/win/process.h"
#include "support/win/settings_key.h"

namespace {

// The library functions called, in order, leaving out the lines that log
// their arguments or the display device.
std::vector<std::string> calls_of(const CallLogRun& logged) {
  static const std::set<std::string> functions = {
      "new_instance",        "set_display_callback", "init_with_args", "run_string_begin",
      "run_string_continue", "run_string_end",       "exit",           "delete_instance"};
  std::vector<std::string> calls;
  for (const std::string& line : logged.lines) {
    const std::string first = line.substr(0, line.find(' '));
    if (functions.count(first)) calls.push_back(first);
  }
  return calls;
}

const std::vector<std::string> FULL_RUN = {
    "new_instance",        "set_display_callback", "init_with_args", "run_string_begin",
    "run_string_continue", "run_string_end",       "exit",           "delete_instance"};

TEST(RunInterpreter, HandsTheLibraryTheScreenOptionsThenTheArgumentsUnchanged) {
  // A pattern that matches real files must still arrive unexpanded.
  const std::string pattern = bin_path("*.exe");
  const CallLogRun logged =
      run_logged({"first", "caf\xc3\xa9 \xe2\x82\xac", pattern, "", "two words"});
  ASSERT_TRUE(logged.run.finished);
  const std::vector<std::string> received = arguments_received(logged);
  ASSERT_EQ(received.size(), 8u);
  EXPECT_NE(received[0].find("tavrelc.exe"), std::string::npos) << received[0];
  // Xvfb's 24-bit screen reports 32 bits per pixel and 96 pixels per inch.
  EXPECT_EQ(received[1], "-dDisplayFormat=133124");
  EXPECT_EQ(received[2], "-dDisplayResolution=96");
  EXPECT_EQ(received[3], "first");
  EXPECT_EQ(received[4], "caf\xc3\xa9 \xe2\x82\xac");
  EXPECT_EQ(received[5], pattern);
  EXPECT_EQ(received[6], "");
  EXPECT_EQ(received[7], "two words");
  EXPECT_EQ(call_log_count(logged.lines, "init_with_args argc=8"), 1u);
}

TEST(RunInterpreter, CallsTheLibraryInOrderAndSendsTheNineByteJobSeparator) {
  const CallLogRun logged = run_logged({});
  ASSERT_TRUE(logged.run.finished);
  EXPECT_EQ(logged.run.exit_code, 0u) << logged.run.err;
  EXPECT_EQ(calls_of(logged), FULL_RUN);
  EXPECT_EQ(call_log_count(logged.lines, "set_display_callback size=120 version=3.0"), 1u);
  EXPECT_EQ(call_log_count(logged.lines, "run_string_continue length=9 bytes=1b 25 2d 31 32 33 34 35 58"), 1u);
}

TEST(RunInterpreter, ExitStatusFollowsTheLastResultAndTheExitCall) {
  struct Case {
    int32_t r, e;
    uint32_t status;
  };
  // One case per path through the whole run; the platform-free exit-status
  // test holds the whole table. The exit call's result counts; needing input
  // at the end is no error (the one case that tells the two results apart);
  // an unknown result gives 255.
  const Case cases[] = {{0, -100, 1}, {-102, 0, 0}, {-1, 0, 255}};
  for (const Case& c : cases) {
    const CallLogRun logged =
        run_logged({}, {"TVRL_RESULT_run_string_end=" + std::to_string(c.r),
                        "TVRL_RESULT_exit=" + std::to_string(c.e)});
    ASSERT_TRUE(logged.run.finished);
    EXPECT_EQ(logged.run.exit_code, c.status) << "r " << c.r << " e " << c.e;
    EXPECT_EQ(calls_of(logged), FULL_RUN) << "r " << c.r << " e " << c.e;
  }
}

TEST(RunInterpreter, FailedCallsSkipTheRunStringCallsThatFollow) {
  struct Case {
    const char* failing;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"init_with_args",
       {"new_instance", "set_display_callback", "init_with_args", "exit", "delete_instance"}},
      {"run_string_begin",
       {"new_instance", "set_display_callback", "init_with_args", "run_string_begin", "exit",
        "delete_instance"}},
      {"run_string_continue",
       {"new_instance", "set_display_callback", "init_with_args", "run_string_begin",
        "run_string_continue", "exit", "delete_instance"}},
  };
  for (const Case& c : cases) {
    const CallLogRun logged = run_logged({}, {std::string("TVRL_RESULT_") + c.failing + "=-100"});
    ASSERT_TRUE(logged.run.finished);
    EXPECT_EQ(calls_of(logged), c.calls) << c.failing;
    EXPECT_EQ(logged.run.exit_code, 1u) << c.failing;
  }
}

TEST(RunInterpreter, NoInstanceMeansStatusOneAndNoFurtherCalls) {
  const CallLogRun logged = run_logged({"page.pnm"}, {"TVRL_RESULT_new_instance=-1"});
  ASSERT_TRUE(logged.run.finished);
  EXPECT_EQ(logged.run.exit_code, 1u);
  EXPECT_EQ(logged.run.err, "Cannot create instance\n");
  EXPECT_EQ(calls_of(logged), std::vector<std::string>{"new_instance"});
}

}  // namespace

namespace {

// A small page file that the stand-in shows and closes within the run.
std::string write_small_page() {
  const std::string path = temp_path("page") + ".pgm";
  EXPECT_TRUE(write_grey_page(path, 3, 2)) << path;
  return path;
}

// The devices close at the very end of the run; their windows still store
// their placement before the program exits.
TEST(RunInterpreter, WindowsClosedAtTheEndOfTheRunStoreTheirPlacement) {
  SettingsKeyGuard guard;
  const std::string page = write_small_page();
  const ProgramRun run = run_program("tavrelc.exe", {"-dStandinTrace", page});
  DeleteFileA(page.c_str());
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 0u) << run.err;
  for (const char* value : {"Image", "Tracer"}) {
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(settings_key_read(value, &type, &data)) << value << " was not stored";
    int32_t x, y, width, height;
    EXPECT_EQ(sscanf(reinterpret_cast<const char*>(data.data()), "%d %d %d %d", &x, &y, &width, &height), 4)
        << value;
  }
}

}  // namespace

namespace {

TEST(RunInterpreter, ExitStatusForAShownPageAMissingFileAndABadFile) {
  const std::string good = write_small_page();
  const std::string bad = temp_path("bad") + ".pgm";
  FILE* file = fopen(bad.c_str(), "wb");
  fputs("P5\n2 2\n255\nab", file);  // two of the four samples missing
  fclose(file);
  struct Case {
    std::string page;
    uint32_t status;
    const char* message;
  };
  const Case cases[] = {
      {good, 0, ""},
      {temp_path("missing") + ".pgm", 1, "cannot open"},
      {bad, 1, bad.c_str()},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_program("tavrelc.exe", {c.page});
    ASSERT_TRUE(run.finished) << c.page;
    EXPECT_EQ(run.exit_code, c.status) << c.page << ": " << run.err;
    if (*c.message) {
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
  }
  DeleteFileA(good.c_str());
  DeleteFileA(bad.c_str());
}

}  // namespace

// Kept pages in a run of the program with the stand-in library: a job of
// three pages keeps its pages in files of the run's temporary folder, and
// none is left once the run has ended, or been killed; a temporary folder
// that cannot be written keeps nothing and harms nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/view/view_menu.h"
#include "support/win/gui_harness.h"
#include "support/win/netpbm_page.h"
#include "support/win/process.h"
#include "support/win/program_windows.h"
#include "support/win/settings_key.h"

namespace {

constexpr char START_PLACEMENT[] = "40 40 500 400";

class KeptPagesRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settings_key_plant("Image", REG_SZ, START_PLACEMENT, sizeof START_PLACEMENT));
    folder_ = temp_path("kept_run");
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
  }
  // A run that a failed check left going is ended first, and its files go
  // with it.
  void TearDown() override {
    if (session_.process) finish_program(&session_, WAIT_LIMIT_MS);
    EXPECT_TRUE(wait_until([&] { return RemoveDirectoryA(folder_.c_str()) != 0; }));
  }

  // A job of three pages on one device, the run then waiting for commands,
  // with `temporary` as the program's temporary folder.
  void start_job(const std::string& temporary) {
    session_ = start_program(
        "tavrelc.exe",
        {"-dStandinJob", "-dStandinCommands", sample_page_path("test_card.ppm"),
         sample_page_path("cmyk_page.pam"), sample_page_path("grey_ramp.pgm")},
        {"TMP=" + temporary, "TEMP=" + temporary});
  }

  // The stand-in reads its commands only once the last page call has
  // returned, every page kept that the run keeps: an unknown command's
  // message says it has.
  bool job_completed() {
    write_input(&session_, "pages_done\n");
    return wait_until([&] {
      return read_file(session_.err_path).find("unknown command pages_done") != std::string::npos;
    });
  }

  // The window of the run once its third page is shown.
  HWND job_window() {
    const DWORD process_id = GetProcessId(session_.process);
    std::vector<HWND> windows;
    const bool shown = wait_until([&] {
      windows = program_windows(process_id);
      return windows.size() == 1 && !IsIconic(windows[0]);
    });
    return shown ? windows[0] : nullptr;
  }

  SettingsKeyGuard settings_;
  std::string folder_;
  ProgramSession session_ = {};
};

TEST_F(KeptPagesRun, NoFileIsLeftAfterTheRunNorAfterTheProcessIsKilled) {
  for (bool killed : {false, true}) {
    start_job(folder_);
    ASSERT_NE(job_window(), nullptr);
    // The three pages kept, and the spare that the store makes ready for the
    // next page's copy while the job waits for commands.
    EXPECT_TRUE(wait_until([&] { return count_files(folder_) == 3 + 1; })) << count_files(folder_);
    if (killed) {
      TerminateProcess(session_.process, 1);
    } else {
      write_input(&session_, "quit\n");
    }
    const ProgramRun run = finish_program(&session_, WAIT_LIMIT_MS);
    EXPECT_TRUE(run.finished);
    if (!killed) {
      EXPECT_EQ(run.exit_code, 0u);
      EXPECT_EQ(run.err, "");
    }
    // The files go with their last handles, which the system closes as the
    // process ends, however it ends.
    EXPECT_TRUE(wait_until([&] { return count_files(folder_) == 0; }))
        << (killed ? "killed: " : "quit: ") << count_files(folder_) << " files left";
  }
}

// The program's own ini file, beside it, for one test; removed at the end.
class ProgramIni {
 public:
  explicit ProgramIni(const std::string& content) : path_(bin_path("tavrelc.ini")) {
    FILE* file = fopen(path_.c_str(), "wb");
    if (file) {
      fwrite(content.data(), 1, content.size(), file);
      fclose(file);
    }
  }
  ~ProgramIni() { DeleteFileA(path_.c_str()); }

 private:
  std::string path_;
};

TEST_F(KeptPagesRun, TheIniFileSetsHowManyPagesAreKept) {
  struct Case {
    const char* ini;
    int32_t files;  // the pages kept and, where any are, the next page's spare
    const char* title;  // after Previous Page three times: the oldest page kept
  };
  const Case cases[] = {
      {"", 3 + 1, "Tavrel Image (page 1 of 3)"},
      {"[View]\r\nKeepPages=2\r\n", 2 + 1, "Tavrel Image (page 2 of 3)"},
      {"[View]\r\nKeepPages=0\r\n", 0, "Tavrel Image"},
  };
  for (const Case& c : cases) {
    ProgramIni ini(c.ini);
    start_job(folder_);
    HWND hwnd = job_window();
    ASSERT_NE(hwnd, nullptr) << c.ini;
    ASSERT_TRUE(job_completed()) << c.ini;
    // The store's preparer makes the spare, and closes a dropped page's
    // file, beside the interpreter's thread: it may not have done so yet.
    EXPECT_TRUE(wait_until([&] { return count_files(folder_) == c.files; }))
        << c.ini << count_files(folder_);
    // Three steps reach the oldest page kept, whether or not the window has
    // yet heard of the last page call, which makes the live page the third.
    for (int32_t step = 0; step < 3; ++step) {
      SendMessageA(hwnd, WM_SYSCOMMAND, MENU_PREVIOUS_PAGE, 0);
    }
    EXPECT_EQ(window_title(hwnd), c.title) << c.ini;
    write_input(&session_, "quit\n");
    EXPECT_EQ(finish_program(&session_, WAIT_LIMIT_MS).exit_code, 0u) << c.ini;
    EXPECT_TRUE(wait_until([&] { return count_files(folder_) == 0; })) << c.ini;
  }
}

TEST_F(KeptPagesRun, ATemporaryFolderThatCannotBeWrittenKeepsNothingAndHarmsNothing) {
  start_job(folder_ + "\\missing");
  HWND hwnd = job_window();
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(job_completed());
  // The last page is shown as always; there is no page to go back to.
  SendMessageA(hwnd, WM_SYSCOMMAND, MENU_PREVIOUS_PAGE, 0);
  EXPECT_EQ(window_title(hwnd), "Tavrel Image");
  write_input(&session_, "quit\n");
  const ProgramRun run = finish_program(&session_, WAIT_LIMIT_MS);
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 0u);
  EXPECT_EQ(run.err, "standin: unknown command pages_done, skipped\n");
  EXPECT_EQ(count_files(folder_), 0);
}

}  // namespace

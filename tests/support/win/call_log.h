// The stand-in library's call log, read in one way: one line per library
// call or display call ("display size 640 480 1920 0x20804"), and "arg I
// TEXT" for each argument the library received. A call is named by its
// leading words, taken whole: "display size 3 2" names the size calls of a
// 3 x 2 page, "display page" every page call.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/win/process.h"

// A new call log for one test, removed at its end, as is the setting that
// points this process's library at it.
class CallLogFile {
 public:
  CallLogFile();
  ~CallLogFile();
  CallLogFile(const CallLogFile&) = delete;
  CallLogFile& operator=(const CallLogFile&) = delete;

  // "TVRL_CALL_LOG=path", for the environment of a program the test starts.
  std::string environment_entry() const;
  // Points the library that this process loads at the file.
  void log_this_process();
  // The lines written so far.
  std::vector<std::string> lines() const;

 private:
  std::string path_;
  bool this_process_ = false;
};

// How many lines name `call`.
size_t call_log_count(const std::vector<std::string>& lines, const std::string& call);
// The index of the first line from `from` on that names `call`; lines.size()
// when none does.
size_t call_log_find(const std::vector<std::string>& lines, const std::string& call,
                     size_t from = 0);

// A run of tavrelc.exe with its call log.
struct CallLogRun {
  ProgramRun run;
  std::vector<std::string> lines;
};

CallLogRun run_logged(const std::vector<std::string>& arguments,
                      std::vector<std::string> environment = {});
// With the arguments as a UTF-16 command line, as start_program takes one.
CallLogRun run_logged_command_line(const std::wstring& arguments,
                                   std::vector<std::string> environment = {});

// The text of every "arg" line, in order: the bytes the library received.
std::vector<std::string> arguments_received(const CallLogRun& logged);

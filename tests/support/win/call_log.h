// Runs tavrelc.exe with the stand-in library's call log switched on and
// reads the log back: one line per library call, "arg I TEXT" for each
// argument the library received.
#pragma once

#include <string>
#include <vector>

#include "support/win/process.h"

struct CallLogRun {
  ProgramRun run;
  std::vector<std::string> lines;
};

CallLogRun run_logged(const std::vector<std::string>& arguments,
                      std::vector<std::string> environment = {});
// With the arguments as a UTF-16 command line, as start_program takes one.
CallLogRun run_logged_command_line(const std::wstring& arguments,
                                   std::vector<std::string> environment = {});

bool logged_line(const CallLogRun& logged, const std::string& line);

// The text of every "arg" line, in order: the bytes the library received.
std::vector<std::string> arguments_received(const CallLogRun& logged);

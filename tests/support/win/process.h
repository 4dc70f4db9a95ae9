// Runs a program of the build's bin folder (tavrelc.exe, ...) from a test,
// with extra environment variables, a pipe to its standard input and its
// standard output and error captured in files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct ProgramSession {
  HANDLE process;
  HANDLE input;  // write end of the program's standard input, or null once closed
  std::string out_path;
  std::string err_path;
};

struct ProgramRun {
  bool finished;       // false when it had to be ended after the time-out
  uint32_t exit_code;
  std::string out;
  std::string err;
};

// The path of `name` in the folder of the running test executable.
std::string bin_path(const char* name);

// A path for a new file in the temporary folder, unique to this run.
std::string temp_path(const char* stem);

// The files (not folders) in `folder`, with or without its closing
// backslash; 0 for a folder that does not exist.
int32_t count_files(const std::string& folder);

std::string read_file(const std::string& path);

// Starts `program` (a name in the bin folder) with the UTF-8 `arguments`,
// each quoted as the C runtime splits them. `environment` holds NAME=VALUE
// pairs added for the program only.
ProgramSession start_program(const char* program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment = {});

// The same with the arguments as a UTF-16 command line, unit for unit as it
// follows the program's quoted path: text that UTF-8 cannot carry, such as
// unpaired surrogates, reaches the program unchanged.
ProgramSession start_program(const char* program, const std::wstring& arguments,
                             const std::vector<std::string>& environment = {});

void write_input(ProgramSession* session, const std::string& text);
void close_input(ProgramSession* session);

// Closes the input, waits at most `timeout_ms` for the program to end (ending
// it if need be) and returns its status and output; the files are removed.
ProgramRun finish_program(ProgramSession* session, uint32_t timeout_ms);

// start_program, write all of `input`, finish_program.
ProgramRun run_program(const char* program, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment = {},
                       const std::string& input = "", uint32_t timeout_ms = 30000);
ProgramRun run_program(const char* program, const std::wstring& arguments,
                       const std::vector<std::string>& environment = {},
                       const std::string& input = "", uint32_t timeout_ms = 30000);

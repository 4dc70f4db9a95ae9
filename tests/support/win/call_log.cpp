/*
 * Gives each run of the program a log file of its own through an environment variable, then reads
 * the file back as lines that can be counted, searched or reduced to the received arguments. The
 * file lives as long as its CallLogFile, so the lines are copied out before that object goes.
 */
#include "support/win/call_log.h"

#include <windows.h>

#include <functional>
#include <sstream>

namespace {

constexpr char CALL_LOG_VARIABLE[] = "TVRL_CALL_LOG";

bool names_call(const std::string& line, const std::string& call) {
  // The character after the name must be a space or the line's end: "display size 3 2" names
  // "display size 3 2 9 0x20804" but not "display size 3 20 60 0x20804".
  return line.compare(0, call.size(), call) == 0 && (line.size() == call.size() || line[call.size()] == ' ');
}

CallLogRun run_with_log(std::vector<std::string> environment,
                        const std::function<ProgramRun(const std::vector<std::string>&)>& run) {
  CallLogFile log;
  environment.push_back(log.environment_entry());
  CallLogRun logged;
  logged.run = run(environment);
  // Read only after the run has returned, and before `log` deletes the file on leaving the
  // function.
  logged.lines = log.lines();
  return logged;
}

}  // namespace

CallLogFile::CallLogFile() : path_(temp_path("calls")) {}

CallLogFile::~CallLogFile() {
  // Only an object that set the variable clears it, so one made just for a child process leaves
  // this process's setting alone.
  if (this_process_) SetEnvironmentVariableA(CALL_LOG_VARIABLE, nullptr);
  DeleteFileA(path_.c_str());
}

std::string CallLogFile::environment_entry() const {
  return std::string(CALL_LOG_VARIABLE) + "=" + path_;
}

void CallLogFile::log_this_process() {
  SetEnvironmentVariableA(CALL_LOG_VARIABLE, path_.c_str());
  this_process_ = true;
}

std::vector<std::string> CallLogFile::lines() const {
  std::vector<std::string> lines;
  std::istringstream stream(read_file(path_));
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

size_t call_log_count(const std::vector<std::string>& lines, const std::string& call) {
  size_t count = 0;
  for (const std::string& line : lines) count += names_call(line, call) ? 1 : 0;
  return count;
}

size_t call_log_find(const std::vector<std::string>& lines, const std::string& call, size_t from) {
  // A `from` at or past the end skips the loop and gives lines.size(), so a search can go on from
  // one past the last match.
  for (size_t i = from; i < lines.size(); ++i) {
    if (names_call(lines[i], call)) return i;
  }
  return lines.size();
}

CallLogRun run_logged(const std::vector<std::string>& arguments,
                      std::vector<std::string> environment) {
  return run_with_log(environment, [&](const std::vector<std::string>& full_environment) {
    return run_program("tavrelc.exe", arguments, full_environment);
  });
}

CallLogRun run_logged_command_line(const std::wstring& arguments,
                                   std::vector<std::string> environment) {
  return run_with_log(environment, [&](const std::vector<std::string>& full_environment) {
    return run_program("tavrelc.exe", arguments, full_environment);
  });
}

std::vector<std::string> arguments_received(const CallLogRun& logged) {
  std::vector<std::string> received;
  for (const std::string& line : logged.lines) {
    if (line.compare(0, 4, "arg ") != 0) continue;
    // The search starts after "arg ", so it finds the space behind the index; later spaces belong
    // to the text. "arg 2 a b" gives "a b".
    received.push_back(line.substr(line.find(' ', 4) + 1));
  }
  return received;
}

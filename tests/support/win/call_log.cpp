#include "support/win/call_log.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace {

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

CallLogRun run_with_log(std::vector<std::string> environment,
                        const std::function<ProgramRun(const std::vector<std::string>&)>& run) {
  const std::string log = temp_path("calls");
  environment.push_back("TVRL_CALL_LOG=" + log);
  CallLogRun logged;
  logged.run = run(environment);
  logged.lines = split_lines(read_file(log));
  DeleteFileA(log.c_str());
  return logged;
}

}  // namespace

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

bool logged_line(const CallLogRun& logged, const std::string& line) {
  return std::find(logged.lines.begin(), logged.lines.end(), line) != logged.lines.end();
}

std::vector<std::string> arguments_received(const CallLogRun& logged) {
  std::vector<std::string> received;
  for (const std::string& line : logged.lines) {
    if (line.compare(0, 4, "arg ") != 0) continue;
    received.push_back(line.substr(line.find(' ', 4) + 1));
  }
  return received;
}

/*
 * Starts a child program with a pipe as its input and temporary files for its output and error,
 * and gathers the results into a ProgramRun. Files let the child write without anyone reading
 * meanwhile, where a full pipe would hold it up. Each session should end in finish_program, which
 * closes the handles and removes the files. The parent's own environment is changed while a child
 * is created, so two threads must not start programs at the same time.
 */
#include "support/win/process.h"

#include <cstdio>

namespace {

std::wstring widen(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], size);
  // With a length of -1 the count takes in the closing null, which is dropped here.
  wide.pop_back();
  return wide;
}

// Quotes one argument so that the C runtime's splitting gives it back intact.
std::string quote_argument(const std::string& argument) {
  // An empty argument still needs its quotes, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote. One backslash and a quote become three
    // backslashes and the quote; before any other character they are written as they are.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows these, so they are doubled: an argument ending in one backslash gets
  // two.
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

HANDLE open_inheritable_file(const std::string& path) {
  // TRUE makes the handle inheritable, which is how the child receives it.
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, TRUE};
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct SavedVariable {
  std::string name;
  bool present;
  std::string value;
};

// Sets the variables for the child and gives back their previous values.
std::vector<SavedVariable> set_environment(const std::vector<std::string>& environment) {
  std::vector<SavedVariable> saved;
  for (const std::string& pair : environment) {
    const size_t equals = pair.find('=');
    const std::string name = pair.substr(0, equals);
    // Room for the longest value Windows allows, 32767 characters and the null; static keeps it
    // off the stack.
    static char value[32768];
    const DWORD length = GetEnvironmentVariableA(name.c_str(), value, sizeof value);
    saved.push_back({name, length > 0, std::string(value, length)});
    SetEnvironmentVariableA(name.c_str(), pair.substr(equals + 1).c_str());
  }
  return saved;
}

void restore_environment(const std::vector<SavedVariable>& saved) {
  for (const SavedVariable& variable : saved) {
    // A null value deletes the variable, so one that was added for the child goes away again.
    SetEnvironmentVariableA(variable.name.c_str(),
                            variable.present ? variable.value.c_str() : nullptr);
  }
}

}  // namespace

std::string bin_path(const char* name) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  // The backslash stays with the folder. Without one, npos + 1 is 0 and the name stands alone.
  return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

std::string temp_path(const char* stem) {
  static int serial = 0;
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  // Wine hands out the same few process ids run after run, so the start time
  // keeps a name from meeting a file that an interrupted run left behind.
  static const unsigned long long started = GetTickCount64();
  char path[MAX_PATH];
  snprintf(path, sizeof path, "%s%s-%lu-%llu-%d", folder, stem, GetCurrentProcessId(), started,
           ++serial);
  return path;
}

int32_t count_files(const std::string& folder) {
  const bool closed = !folder.empty() && folder.back() == '\\';
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + (closed ? "*" : "\\*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int32_t files = 0;
  do {
    // The entries "." and ".." are directories, so this leaves them out too.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return files;
}

std::string read_file(const std::string& path) {
  std::string text;
  // Binary mode keeps line ends as the program wrote them. A file that cannot be opened reads as
  // empty text.
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return text;
  char block[4096];
  size_t got;
  while ((got = fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  fclose(file);
  return text;
}

namespace {

// Starts the program with a whole command line, its path quoted first.
ProgramSession start_command_line(std::wstring command_line,
                                  const std::vector<std::string>& environment) {
  ProgramSession session = {};
  session.out_path = temp_path("out");
  session.err_path = temp_path("err");
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, TRUE};
  HANDLE input_read = nullptr;
  CreatePipe(&input_read, &session.input, &attributes, 0);
  // The child must not inherit the write end: holding it open, it would never see the end of its
  // own input.
  SetHandleInformation(session.input, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input_read;
  startup.hStdOutput = open_inheritable_file(session.out_path);
  startup.hStdError = open_inheritable_file(session.err_path);

  // CreateProcessW is given no environment block, so the child copies the parent's as it stands at
  // that moment. The values are put back straight after.
  const std::vector<SavedVariable> saved = set_environment(environment);
  PROCESS_INFORMATION info = {};
  // The command line must be a writable buffer, as CreateProcessW may change it. With no
  // application name given, the program is taken from its first, quoted part.
  if (CreateProcessW(nullptr, &command_line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &info)) {
    CloseHandle(info.hThread);
    session.process = info.hProcess;
  }
  restore_environment(saved);
  // The child has its own copies of these handles. If the parent kept the read end, a write after
  // the child's end would not fail.
  CloseHandle(input_read);
  CloseHandle(startup.hStdOutput);
  CloseHandle(startup.hStdError);
  return session;
}

}  // namespace

ProgramSession start_program(const char* program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment) {
  std::string command_line = quote_argument(bin_path(program));
  for (const std::string& argument : arguments) command_line += " " + quote_argument(argument);
  return start_command_line(widen(command_line), environment);
}

ProgramSession start_program(const char* program, const std::wstring& arguments,
                             const std::vector<std::string>& environment) {
  return start_command_line(widen(quote_argument(bin_path(program)) + " ") + arguments,
                            environment);
}

void write_input(ProgramSession* session, const std::string& text) {
  DWORD written;
  if (session->input)
    WriteFile(session->input, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void close_input(ProgramSession* session) {
  if (session->input) CloseHandle(session->input);
  // Null makes a second call harmless, as when a test closes the input before finish_program does.
  session->input = nullptr;
}

ProgramRun finish_program(ProgramSession* session, uint32_t timeout_ms) {
  ProgramRun run = {};
  // Closed before the wait, since a program that reads to the end of its input would otherwise not
  // end.
  close_input(session);
  // When the start failed there is no process to wait for: finished stays false and the exit code
  // 0.
  if (session->process) {
    run.finished = WaitForSingleObject(session->process, timeout_ms) == WAIT_OBJECT_0;
    if (!run.finished) {
      TerminateProcess(session->process, 0xDEAD);
      // TerminateProcess only asks for the end. Waiting for it lets the exit code be read and the
      // output files be deleted.
      WaitForSingleObject(session->process, INFINITE);
    }
    DWORD exit_code = 0;
    GetExitCodeProcess(session->process, &exit_code);
    run.exit_code = exit_code;
    CloseHandle(session->process);
    session->process = nullptr;
  }
  run.out = read_file(session->out_path);
  run.err = read_file(session->err_path);
  DeleteFileA(session->out_path.c_str());
  DeleteFileA(session->err_path.c_str());
  return run;
}

namespace {

// Takes over the session: its handles are closed and its files gone when this returns.
ProgramRun feed_and_finish(ProgramSession session, const std::string& input, uint32_t timeout_ms) {
  write_input(&session, input);
  return finish_program(&session, timeout_ms);
}

}  // namespace

ProgramRun run_program(const char* program, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment, const std::string& input,
                       uint32_t timeout_ms) {
  return feed_and_finish(start_program(program, arguments, environment), input, timeout_ms);
}

ProgramRun run_program(const char* program, const std::wstring& arguments,
                       const std::vector<std::string>& environment, const std::string& input,
                       uint32_t timeout_ms) {
  return feed_and_finish(start_program(program, arguments, environment), input, timeout_ms);
}

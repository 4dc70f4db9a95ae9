/*
 * Checks how text input becomes commands, in two layers. command_read_line takes one line at a
 * time from a FILE, and command_next then takes one command at a time from such a line, with the
 * caller's position carrying the place between calls. Two helpers collect everything each layer
 * returns, so the tests compare whole sequences.
 */
#include "command_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Step {
  int32_t kind;
  std::string path;
};

// The closing COMMAND_END or COMMAND_ERROR is part of the result. The path field also carries the
// unknown word or the error message. The limit of 10 stops the loop if a reader never reaches an
// end.
std::vector<Step> commands_of(const std::string& line) {
  std::vector<Step> steps;
  size_t position = 0;
  Command command;
  do {
    command_next(line.c_str(), &position, &command);
    steps.push_back({command.kind, command.path});
  } while (command.kind != COMMAND_END && command.kind != COMMAND_ERROR && steps.size() < 10);
  return steps;
}

TEST(CommandReader, ReadsTheCommandsOfALine) {
  struct Case {
    std::string line;
    std::vector<Step> steps;
  };
  // Balanced parentheses nest inside a path, and a backslash escapes only a parenthesis or another
  // backslash: (a\(b\)c\\d) gives a(b)c\d, while C:\dir\p.ppm keeps its backslashes. In (a\) run
  // the only closing parenthesis is escaped, so the path never ends.
  const Case cases[] = {
      {"", {{COMMAND_END, ""}}},
      {"   \t ", {{COMMAND_END, ""}}},
      {"quit", {{COMMAND_QUIT, ""}, {COMMAND_END, ""}}},
      {"(page.ppm) run", {{COMMAND_RUN, "page.ppm"}, {COMMAND_END, ""}}},
      {"  (a b.ppm)run quit", {{COMMAND_RUN, "a b.ppm"}, {COMMAND_QUIT, ""}, {COMMAND_END, ""}}},
      {"(C:/x/y.pam) run (z.pgm) run",
       {{COMMAND_RUN, "C:/x/y.pam"}, {COMMAND_RUN, "z.pgm"}, {COMMAND_END, ""}}},
      {"(a\\(b\\)c\\\\d) run", {{COMMAND_RUN, "a(b)c\\d"}, {COMMAND_END, ""}}},
      {"(Program Files (x86)/p.ppm) run",
       {{COMMAND_RUN, "Program Files (x86)/p.ppm"}, {COMMAND_END, ""}}},
      {"(C:\\dir\\p.ppm) run", {{COMMAND_RUN, "C:\\dir\\p.ppm"}, {COMMAND_END, ""}}},
      {"showpage quit", {{COMMAND_UNKNOWN, "showpage"}, {COMMAND_QUIT, ""}, {COMMAND_END, ""}}},
      {"quitting", {{COMMAND_UNKNOWN, "quitting"}, {COMMAND_END, ""}}},
      {"(p.ppm) show", {{COMMAND_ERROR, "a path must be followed by run"}}},
      {"(p.ppm)", {{COMMAND_ERROR, "a path must be followed by run"}}},
      {"(p.ppm run", {{COMMAND_ERROR, "a path has no closing parenthesis"}}},
      {"(a\\) run", {{COMMAND_ERROR, "a path has no closing parenthesis"}}},
      {") run", {{COMMAND_ERROR, "a closing parenthesis has no path"}}},
      {"(" + std::string(COMMAND_PATH_SIZE, 'p') + ") run",
       {{COMMAND_ERROR, "a path is too long"}}},
  };
  for (const Case& c : cases) {
    const std::vector<Step> steps = commands_of(c.line);
    ASSERT_EQ(steps.size(), c.steps.size()) << c.line;
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].kind, c.steps[i].kind) << c.line << " command " << i;
      EXPECT_EQ(steps[i].path, c.steps[i].path) << c.line << " command " << i;
    }
  }
}

TEST(CommandReader, ALongestPathIsKept) {
  // COMMAND_PATH_SIZE includes the ending null: one character less fits, and the table above shows
  // that the full size is refused.
  const std::string path(COMMAND_PATH_SIZE - 1, 'p');
  const std::vector<Step> steps = commands_of("(" + path + ") run");
  ASSERT_EQ(steps[0].kind, COMMAND_RUN);
  EXPECT_EQ(steps[0].path, path);
}

std::vector<std::string> lines_of(const std::string& input, std::vector<int32_t>* results) {
  // tmpfile opens in binary mode, so carriage returns and line feeds reach the reader unchanged.
  FILE* file = tmpfile();
  EXPECT_NE(file, nullptr);
  fwrite(input.data(), 1, input.size(), file);
  rewind(file);
  std::vector<std::string> lines;
  std::vector<char> line(COMMAND_LINE_SIZE);
  int32_t read;
  while ((read = command_read_line(file, line.data())) != 0 && results->size() < 20) {
    results->push_back(read);
    lines.push_back(line.data());
  }
  fclose(file);
  return lines;
}

TEST(CommandReader, LinesEndAtLineFeedsOrCarriageReturns) {
  std::vector<int32_t> results;
  // A dropped file arrives as a carriage return, the command and another one.
  const std::vector<std::string> lines = lines_of("a\r\nb\n\r(c) run\rlast", &results);
  const std::vector<std::string> expected = {"a", "", "b", "", "(c) run", "last"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(results, std::vector<int32_t>(6, 1));
}

TEST(CommandReader, ALineTooLongIsSkippedToItsEnd) {
  std::vector<int32_t> results;
  const std::string longest(COMMAND_LINE_SIZE - 1, 'x');
  // The second line is one character too long and yields -1. Its tail must be consumed too, or the
  // next read would return the leftovers instead of quit.
  const std::vector<std::string> lines = lines_of(longest + "\n" + longest + "y\nquit\n", &results);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(results, (std::vector<int32_t>{1, -1, 1}));
  EXPECT_EQ(lines[0], longest);
  EXPECT_EQ(lines[2], "quit");
}

}  // namespace

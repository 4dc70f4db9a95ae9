// The real tavrelc.exe started with command lines that no UTF-8 text can
// describe, or close to the longest Windows allows: the library must receive
// every argument as the UTF-8 conversion of its UTF-16 units, unpaired
// surrogates as U+FFFD, nothing lost or cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/win/call_log.h"

namespace {

// The library's arguments before the user's: the program's path and the two
// screen options.
constexpr size_t LEADING_ARGUMENTS = 3;
const std::string REPLACEMENT = "\xef\xbf\xbd";

std::wstring units(std::initializer_list<uint16_t> list) {
  std::wstring text;
  for (uint16_t unit : list) text += static_cast<wchar_t>(unit);
  return text;
}

std::wstring repeated(const std::wstring& piece, size_t count) {
  std::wstring text;
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

std::string repeated(const std::string& piece, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// Each argument in double quotes; none of them holds a quote or ends in a
// backslash, so the runtime's splitting gives them back unit for unit.
std::wstring command_line_of(const std::vector<std::wstring>& arguments) {
  std::wstring line;
  for (const std::wstring& argument : arguments) {
    if (!line.empty()) line += L' ';
    line += L'"' + argument + L'"';
  }
  return line;
}

struct ArgumentCase {
  const char* what;
  std::wstring sent;
  std::string received;
};

// Runs the program once with every case's argument and checks what the
// library got for each.
void expect_received_as_utf8(const std::vector<ArgumentCase>& cases) {
  std::vector<std::wstring> sent;
  for (const ArgumentCase& c : cases) sent.push_back(c.sent);
  const CallLogRun logged = run_logged_command_line(command_line_of(sent));
  ASSERT_TRUE(logged.run.finished);
  // The stand-in finds no such files; the program still reports one of its
  // own statuses, never a fault.
  EXPECT_TRUE(logged.run.exit_code == 0 || logged.run.exit_code == 1 || logged.run.exit_code == 255)
      << std::hex << logged.run.exit_code;
  const std::vector<std::string> received = arguments_received(logged);
  ASSERT_EQ(received.size(), LEADING_ARGUMENTS + cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(received[LEADING_ARGUMENTS + i], cases[i].received) << cases[i].what;
  }
}

TEST(HostileArguments, UnpairedSurrogatesReachTheLibraryAsReplacementCharacters) {
  expect_received_as_utf8({
      {"a lone high surrogate before a letter", units({'a', 0xD800, 'b'}), "a" + REPLACEMENT + "b"},
      {"a lone low surrogate", units({0xDC00}), REPLACEMENT},
      {"a high surrogate at the end", units({'x', 0xD83D}), "x" + REPLACEMENT},
      {"a pair the wrong way round", units({0xDE00, 0xD83D}), REPLACEMENT + REPLACEMENT},
      {"two high surrogates and a low one", units({0xD800, 0xD800, 0xDC00}),
       REPLACEMENT + "\xf0\x90\x80\x80"},
      {"a pair between lone halves", units({0xDBFF, 0xD83D, 0xDE00, 0xDFFF}),
       REPLACEMENT + "\xf0\x9f\x98\x80" + REPLACEMENT},
      {"a noncharacter", units({0xFFFE}), "\xef\xbf\xbe"},
      {"only surrogates", repeated(units({0xDC00}), 50), repeated(REPLACEMENT, 50)},
  });
}

// Windows limits a whole command line to 32,767 units; the program's path
// and the quotes take the rest.
TEST(HostileArguments, AnArgumentOf30000CharactersArrivesWhole) {
  expect_received_as_utf8({{"30,000 letters", std::wstring(30000, L'a'), std::string(30000, 'a')}});
}

TEST(HostileArguments, LongArgumentsOfWideCharactersArriveWhole) {
  expect_received_as_utf8({
      {"15,000 euro signs", repeated(units({0x20AC}), 15000), repeated("\xe2\x82\xac", 15000)},
      {"7,000 faces", repeated(units({0xD83D, 0xDE00}), 7000), repeated("\xf0\x9f\x98\x80", 7000)},
  });
}

TEST(HostileArguments, LongArgumentsEndingInAHighSurrogateArriveWhole) {
  expect_received_as_utf8({
      {"20,000 letters and a high surrogate", std::wstring(20000, L'z') + units({0xD800}),
       std::string(20000, 'z') + REPLACEMENT},
      {"10,000 lone low surrogates", repeated(units({0xDFFF}), 10000),
       repeated(REPLACEMENT, 10000)},
  });
}

TEST(HostileArguments, ThousandsOfArgumentsArriveInOrder) {
  std::vector<ArgumentCase> cases;
  for (int i = 0; i < 3000; ++i) {
    const std::string number = std::to_string(i);
    ArgumentCase c = {"one of many", std::wstring(number.begin(), number.end()), number};
    if (i % 7 == 0) {
      c.sent += units({0xD800});
      c.received += REPLACEMENT;
    }
    cases.push_back(c);
  }
  expect_received_as_utf8(cases);
}

}  // namespace

/*
 * Checks how a typed character becomes a console key record and how a dropped file's path becomes
 * the command text that runs it. The layout's answer and the control key states are passed in as
 * plain values, so no keyboard or window is needed. The key states form an array parallel to
 * CONTROL_KEYS, and the tests index both by the same position.
 */
#include "gui/input/input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Packs the two fields as a key message carries them: repeat count in bits 0 to 15, scan code from
// bit 16. key_data(3, 0x1C) gives 0x001C0003. A count above 0xFFFF would run into the scan code.
intptr_t key_data(uint32_t repeat_count, uint32_t scan_code) {
  return static_cast<intptr_t>(repeat_count | (scan_code << 16));
}

// The virtual key is the low byte of key_scan, so 0x0141 gives 0x41 and the answer -1 gives 0xFF.
// In 0xC02D0001 the scan code is bits 16 to 23, 0x2D, and the count is 1.
TEST(ConsoleKey, TakesRepeatCountScanCodeVirtualKeyAndCharacterFromTheMessage) {
  const struct {
    uintptr_t character_code;
    intptr_t key_data;
    int16_t key_scan;
    uint16_t repeat_count, virtual_key, scan_code;
    char character;
  } cases[] = {
      {'a', key_data(1, 0x1E), 0x0041, 1, 0x41, 0x1E, 'a'},
      // Shift state in the high byte of the layout's answer is not the key.
      {'A', key_data(1, 0x1E), 0x0141, 1, 0x41, 0x1E, 'A'},
      {'\r', key_data(3, 0x1C), 0x000D, 3, 0x0D, 0x1C, '\r'},
      // Transition and context bits above the scan code are not part of it.
      {'x', static_cast<intptr_t>(0xC02D0001u), 0x0058, 1, 0x58, 0x2D, 'x'},
      {'q', key_data(0xFFFF, 0xFF), 0x0051, 0xFFFF, 0x51, 0xFF, 'q'},
      // No key makes the character: the layout answers -1.
      {0xE9, key_data(1, 0), -1, 1, 0xFF, 0, static_cast<char>(0xE9)},
      // Only the low byte of the character code is the character.
      {0x1E9, key_data(1, 0), 0x0045, 1, 0x45, 0, static_cast<char>(0xE9)},
  };
  const int16_t none[CONTROL_KEY_COUNT] = {};
  for (const auto& c : cases) {
    const ConsoleKey key = console_key_for_char(c.character_code, c.key_data, c.key_scan, none);
    EXPECT_EQ(key.repeat_count, c.repeat_count) << c.character_code;
    EXPECT_EQ(key.virtual_key, c.virtual_key) << c.character_code;
    EXPECT_EQ(key.scan_code, c.scan_code) << c.character_code;
    EXPECT_EQ(key.character, c.character) << c.character_code;
    EXPECT_EQ(key.control_key_state, 0u) << c.character_code;
  }
}

// Row i of expected must match entry i of CONTROL_KEYS. Only one state is set at a time, so a flag
// taken from the wrong position shows up.
TEST(ConsoleKey, EachControlKeyDownOrToggledSetsItsOwnFlag) {
  const struct {
    int32_t virtual_key;
    uint32_t flag;
  } expected[] = {
      {INPUT_VK_RMENU, 0x1},    {INPUT_VK_LMENU, 0x2},  {INPUT_VK_RCONTROL, 0x4},
      {INPUT_VK_LCONTROL, 0x8}, {INPUT_VK_SHIFT, 0x10}, {INPUT_VK_NUMLOCK, 0x20},
      {INPUT_VK_SCROLL, 0x40},  {INPUT_VK_CAPITAL, 0x80},
  };
  // Down (high bit), toggled on (low bit), or both, all count.
  const int16_t states[] = {static_cast<int16_t>(0x8000), 0x0001, static_cast<int16_t>(0x8001)};
  for (int32_t i = 0; i < CONTROL_KEY_COUNT; i++) {
    EXPECT_EQ(CONTROL_KEYS[i].virtual_key, expected[i].virtual_key) << i;
    for (int16_t state : states) {
      int16_t key_states[CONTROL_KEY_COUNT] = {};
      key_states[i] = state;
      EXPECT_EQ(console_key_for_char('a', key_data(1, 0x1E), 0x41, key_states).control_key_state,
                expected[i].flag)
          << "key " << i << " state " << state;
    }
  }
}

// Positions 3, 4 and 7 follow the table order checked above. Their flags 0x8, 0x10 and 0x80
// combine to 0x98.
TEST(ConsoleKey, SeveralKeysCombineTheirFlags) {
  int16_t key_states[CONTROL_KEY_COUNT] = {};
  key_states[3] = static_cast<int16_t>(0x8000);  // left Ctrl down
  key_states[4] = static_cast<int16_t>(0x8000);  // Shift down
  key_states[7] = 0x0001;                        // Caps Lock on
  EXPECT_EQ(console_key_for_char('A', key_data(1, 0x1E), 0x141, key_states).control_key_state,
            static_cast<uint32_t>(INPUT_LEFT_CTRL_PRESSED | INPUT_SHIFT_PRESSED |
                                  INPUT_CAPSLOCK_ON));
}

// The caller owns the returned command and releases it with free, so the text is copied first. A
// null result fails the test but still yields an empty string to compare.
std::string command_for(const char* path) {
  char* command = dropped_file_command(path);
  EXPECT_NE(command, nullptr);
  std::string text = command ? command : "";
  free(command);
  return text;
}

TEST(DroppedFileCommand, RunsThePathAsOneStringWithForwardSlashes) {
  const struct {
    const char* path;
    const char* command;
  } cases[] = {
      {"C:\\Docs\\job one.dat", "\r(C:/Docs/job one.dat) run\r"},
      {"Z:\\tmp\\a.ps", "\r(Z:/tmp/a.ps) run\r"},
      {"", "\r() run\r"},
      {"\\\\server\\share\\x", "\r(//server/share/x) run\r"},
      // Bytes of other characters pass unchanged.
      {"C:\\caf\xE9 \xA7.pnm", "\r(C:/caf\xE9 \xA7.pnm) run\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(command_for(c.path), c.command) << c.path;
}

// Only parentheses from the path get a backslash; the enclosing pair stays bare. The path ")" thus
// gives (\)), where the last parenthesis closes the string. The added backslashes must not be
// turned into slashes like those of the path.
TEST(DroppedFileCommand, EscapesEveryParenthesisSoTheNameCannotEndTheString) {
  const struct {
    const char* path;
    const char* command;
  } cases[] = {
      {"C:\\a (1).pnm", "\r(C:/a \\(1\\).pnm) run\r"},
      {"C:\\x) quit (y", "\r(C:/x\\) quit \\(y) run\r"},
      {"C:\\((()", "\r(C:/\\(\\(\\(\\)) run\r"},
      {")", "\r(\\)) run\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(command_for(c.path), c.command) << c.path;
}

}  // namespace

/*
 * Builds, without calling Windows, what an image window feeds to the console: the fields of one
 * character's key event, and the text that runs a dropped file. Key states come in as an array in
 * the order of CONTROL_KEYS, since a state and its flag are matched by index alone. The command
 * text is allocated here and belongs to the caller.
 */
#include "gui/input/input.h"

#include <cstdlib>
#include <cstring>

const ControlKey CONTROL_KEYS[CONTROL_KEY_COUNT] = {
    {INPUT_VK_RMENU, INPUT_RIGHT_ALT_PRESSED},     {INPUT_VK_LMENU, INPUT_LEFT_ALT_PRESSED},
    {INPUT_VK_RCONTROL, INPUT_RIGHT_CTRL_PRESSED}, {INPUT_VK_LCONTROL, INPUT_LEFT_CTRL_PRESSED},
    {INPUT_VK_SHIFT, INPUT_SHIFT_PRESSED},         {INPUT_VK_NUMLOCK, INPUT_NUMLOCK_ON},
    {INPUT_VK_SCROLL, INPUT_SCROLLLOCK_ON},        {INPUT_VK_CAPITAL, INPUT_CAPSLOCK_ON},
};

ConsoleKey console_key_for_char(uintptr_t character_code, intptr_t key_data, int16_t key_scan,
                                const int16_t key_states[CONTROL_KEY_COUNT]) {
  ConsoleKey key;
  key.repeat_count = static_cast<uint16_t>(key_data & 0xFFFF);
  // The high byte, the layout's shift state, is dropped. A character the layout has no key for
  // comes as -1 and gives 0xFF.
  key.virtual_key = static_cast<uint16_t>(key_scan & 0xFF);
  key.scan_code = static_cast<uint16_t>((key_data >> 16) & 0xFF);
  key.character = static_cast<char>(character_code & 0xFF);
  key.control_key_state = 0;
  // With Right Alt (entry 0) and Shift (entry 4) set, the result is 0x1 | 0x10 = 0x11.
  for (int32_t i = 0; i < CONTROL_KEY_COUNT; i++) {
    if (key_states[i] != 0) key.control_key_state |= CONTROL_KEYS[i].flag;
  }
  return key;
}

namespace {

const char COMMAND_START[] = "\r(";
const char COMMAND_END[] = ") run\r";

// The interpreter reads the path as a string literal: an unescaped
// parenthesis would end it early and let the rest of the name run as code.
bool needs_escape(char c) { return c == '(' || c == ')'; }

}  // namespace

char* dropped_file_command(const char* path) {
  const size_t path_length = strlen(path);
  size_t escapes = 0;
  for (size_t i = 0; i < path_length; i++) escapes += needs_escape(path[i]);
  // For C:\a(1).x this is 2 + 9 + 2 + 6 + 1 = 20 bytes, the last for the terminator that strcpy
  // writes.
  const size_t size = strlen(COMMAND_START) + path_length + escapes + strlen(COMMAND_END) + 1;
  char* command = static_cast<char*>(malloc(size));
  if (!command) return nullptr;
  char* out = command;
  memcpy(out, COMMAND_START, strlen(COMMAND_START));
  out += strlen(COMMAND_START);
  for (size_t i = 0; i < path_length; i++) {
    // Written directly, so that the change of backslashes to slashes below touches only the path's
    // own.
    if (needs_escape(path[i])) *out++ = '\\';
    *out++ = path[i] == '\\' ? '/' : path[i];
  }
  strcpy(out, COMMAND_END);
  return command;
}

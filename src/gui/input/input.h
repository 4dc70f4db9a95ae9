// What an image window writes into the console's input: one key event per
// typed character, and a command line that runs a dropped file.
#pragma once

#include <cstdint>

enum : int32_t {
  CONTROL_KEY_COUNT = 8,
};

// Windows' numbers of the keys whose state travels with a console key event,
// and of their flags in the event; input_win.cpp checks them against
// windows.h's VK_SHIFT ... CAPSLOCK_ON.
enum : int32_t {
  INPUT_VK_SHIFT = 0x10,
  INPUT_VK_CAPITAL = 0x14,
  INPUT_VK_NUMLOCK = 0x90,
  INPUT_VK_SCROLL = 0x91,
  INPUT_VK_LCONTROL = 0xA2,
  INPUT_VK_RCONTROL = 0xA3,
  INPUT_VK_LMENU = 0xA4,
  INPUT_VK_RMENU = 0xA5,
};
enum : uint32_t {
  INPUT_RIGHT_ALT_PRESSED = 0x1,
  INPUT_LEFT_ALT_PRESSED = 0x2,
  INPUT_RIGHT_CTRL_PRESSED = 0x4,
  INPUT_LEFT_CTRL_PRESSED = 0x8,
  INPUT_SHIFT_PRESSED = 0x10,
  INPUT_NUMLOCK_ON = 0x20,
  INPUT_SCROLLLOCK_ON = 0x40,
  INPUT_CAPSLOCK_ON = 0x80,
};

// A key whose state (down, or toggled on) sets `flag` in a key event.
struct ControlKey {
  int32_t virtual_key;
  uint32_t flag;
};

extern const ControlKey CONTROL_KEYS[CONTROL_KEY_COUNT];

// The fields of a key-down console event for one character.
struct ConsoleKey {
  uint16_t repeat_count;
  uint16_t virtual_key;
  uint16_t scan_code;
  char character;
  uint32_t control_key_state;
};

// `character_code` and `key_data` are a character message's two parameters
// (key_data: repeat count in bits 0-15, scan code in bits 16-23);
// `key_scan` is what the keyboard layout gives for the character (its low
// byte is the virtual key); `key_states[i]` is the state of CONTROL_KEYS[i],
// non-zero when that key is down or toggled on.
ConsoleKey console_key_for_char(uintptr_t character_code, intptr_t key_data, int16_t key_scan,
                                const int16_t key_states[CONTROL_KEY_COUNT]);

// The command line that makes the interpreter run the file at `path`:
// carriage return, "(", the path with "/" for every backslash and every
// parenthesis escaped, ") run", carriage return. Returns a NUL-terminated
// string to be freed with free(), or null when memory is short.
char* dropped_file_command(const char* path);

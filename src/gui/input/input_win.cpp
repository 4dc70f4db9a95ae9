/*
 * Turns an image window's keyboard and drop messages into scroll messages and console key events.
 * on_char joins the message with the current key states in a ConsoleKey, copies that into an
 * INPUT_RECORD and writes it to the standard input. Dropped files take a detour: their command
 * lines are sent to the window as WM_CHAR messages. SendMessageA returns only when a message has
 * been handled, so one file's text is through before the next file's begins.
 */
#include "gui/input/input_win.h"

#include <cstdint>
#include <cstdlib>

#include "gui/input/input.h"

// A key event is built from the keys and flags that input.h numbers itself.
static_assert(INPUT_VK_SHIFT == VK_SHIFT && INPUT_VK_CAPITAL == VK_CAPITAL &&
                  INPUT_VK_NUMLOCK == VK_NUMLOCK && INPUT_VK_SCROLL == VK_SCROLL &&
                  INPUT_VK_LCONTROL == VK_LCONTROL && INPUT_VK_RCONTROL == VK_RCONTROL &&
                  INPUT_VK_LMENU == VK_LMENU && INPUT_VK_RMENU == VK_RMENU,
              "control keys match Windows'");
static_assert(INPUT_RIGHT_ALT_PRESSED == RIGHT_ALT_PRESSED &&
                  INPUT_LEFT_ALT_PRESSED == LEFT_ALT_PRESSED &&
                  INPUT_RIGHT_CTRL_PRESSED == RIGHT_CTRL_PRESSED &&
                  INPUT_LEFT_CTRL_PRESSED == LEFT_CTRL_PRESSED &&
                  INPUT_SHIFT_PRESSED == SHIFT_PRESSED && INPUT_NUMLOCK_ON == NUMLOCK_ON &&
                  INPUT_SCROLLLOCK_ON == SCROLLLOCK_ON && INPUT_CAPSLOCK_ON == CAPSLOCK_ON,
              "control key flags match Windows'");

namespace {

struct NavigationKey {
  WPARAM virtual_key;
  UINT message;
  WPARAM request;
};

// Left and Right move by a whole page, not a line.
const NavigationKey NAVIGATION_KEYS[] = {
    {VK_PRIOR, WM_VSCROLL, SB_PAGEUP},   {VK_NEXT, WM_VSCROLL, SB_PAGEDOWN},
    {VK_END, WM_VSCROLL, SB_BOTTOM},     {VK_HOME, WM_VSCROLL, SB_TOP},
    {VK_LEFT, WM_HSCROLL, SB_PAGELEFT},  {VK_UP, WM_VSCROLL, SB_LINEUP},
    {VK_RIGHT, WM_HSCROLL, SB_PAGERIGHT}, {VK_DOWN, WM_VSCROLL, SB_LINEDOWN},
};

constexpr char CTRL_C = 3;
// Each character of a dropped file's command line: repeat count 1, scan code 0.
constexpr LPARAM TYPED_KEY_DATA = 1;

// Flags and key numbers are copied untranslated, which is why the asserts above demand that they
// equal Windows' own.
INPUT_RECORD key_down_record(const ConsoleKey& key) {
  INPUT_RECORD record = {};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = TRUE;
  record.Event.KeyEvent.wRepeatCount = key.repeat_count;
  record.Event.KeyEvent.wVirtualKeyCode = key.virtual_key;
  record.Event.KeyEvent.wVirtualScanCode = key.scan_code;
  record.Event.KeyEvent.uChar.AsciiChar = key.character;
  record.Event.KeyEvent.dwControlKeyState = key.control_key_state;
  return record;
}

// GetKeyState answers as of the message this thread last took from its queue, so this belongs
// inside the handling of a message.
ConsoleKey console_key(WPARAM wparam, LPARAM lparam) {
  int16_t key_states[CONTROL_KEY_COUNT];
  for (int32_t i = 0; i < CONTROL_KEY_COUNT; i++) key_states[i] = GetKeyState(CONTROL_KEYS[i].virtual_key);
  return console_key_for_char(wparam, lparam, VkKeyScanA(static_cast<char>(wparam & 0xFF)), key_states);
}

void type_text(HWND hwnd, const char* text) {
  for (const char* c = text; *c; c++) {
    // Without the cast to unsigned char, a character above 0x7F would be sign-extended: 0xE9 would
    // fill the upper bits of the parameter with ones.
    SendMessageA(hwnd, WM_CHAR, static_cast<unsigned char>(*c), TYPED_KEY_DATA);
  }
}

void type_dropped_file(HWND hwnd, HDROP drop, UINT index) {
  // Asked without a buffer, DragQueryFileA gives the length without the terminator, hence the + 1
  // below.
  const UINT length = DragQueryFileA(drop, index, nullptr, 0);
  char* path = static_cast<char*>(malloc(length + 1));
  // A file that finds no memory is skipped; the caller goes on with the next one.
  if (!path) return;
  if (DragQueryFileA(drop, index, path, length + 1) != 0) {
    char* command = dropped_file_command(path);
    if (command) type_text(hwnd, command);
    free(command);
  }
  free(path);
}

}  // namespace

LRESULT on_keydown(HWND hwnd, WPARAM wparam) {
  const WPARAM virtual_key = wparam & 0xFFFF;
  // No key is listed twice, so at most one request is sent: Page Down, for instance, sends
  // WM_VSCROLL with SB_PAGEDOWN. Other keys fall through without effect.
  for (const NavigationKey& key : NAVIGATION_KEYS) {
    if (key.virtual_key == virtual_key) SendMessageA(hwnd, key.message, key.request, 0);
  }
  return 0;
}

LRESULT on_char(WPARAM wparam, LPARAM lparam) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const ConsoleKey key = console_key(wparam, lparam);
  // The test is on the character code, not on the keys held. Group 0 addresses every process that
  // shares this console, and the return keeps the character itself out of the input.
  if (key.character == CTRL_C) {
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    return 0;
  }
  // Tested only now because the control event above needs no input handle.
  if (input == INVALID_HANDLE_VALUE) return 0;
  const INPUT_RECORD record = key_down_record(key);
  DWORD written = 0;
  WriteConsoleInputA(input, &record, 1, &written);
  return 0;
}

LRESULT on_drop_files(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  HDROP drop = reinterpret_cast<HDROP>(wparam);
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT index = 0; index < count; index++) type_dropped_file(hwnd, drop, index);
  // Frees the drop's memory, so it must follow the last query of a file name.
  DragFinish(drop);
  return DefWindowProcA(hwnd, WM_DROPFILES, wparam, lparam);
}

// Keys, characters and dropped files in an image window, with the GUI thread
// run in-process. Wine has a console only inside a terminal:
// tests/scripts/console_input.sh runs this program inside tmux so that the
// checks of the console's input buffer run instead of skipping.
#include "gui/input/input_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "support/win/drop_files.h"
#include "support/win/gui_harness.h"
#include "support/win/process.h"
#include "support/win/settings_key.h"

namespace {

// Only the address matters: SetUp passes it as the device whose record it opens.
int g_device;

// Returns standard input if it is a console, else null. GetConsoleMode fails on a file or an
// invalid handle, which makes it the test. The handle is looked up on each call, so a replacement
// set by StandardInputGuard is noticed.
HANDLE console_input() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  return GetConsoleMode(input, &mode) ? input : nullptr;
}

// Messages sent to the window under test, seen on the GUI thread before its
// window procedure gets them.
struct SentMessage {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

HWND g_watched_window;
// Filled on the GUI thread and read on the test thread without a lock. That works because the
// tests use SendMessageA, which returns only after the window has handled the message.
std::vector<SentMessage> g_sent;

// A WH_CALLWNDPROC hook sees sent messages, not posted ones, so a scroll request or character that
// was posted would not be recorded.
LRESULT CALLBACK note_sent_message(int code, WPARAM wparam, LPARAM lparam) {
  const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code == HC_ACTION && sent->hwnd == g_watched_window) {
    g_sent.push_back({sent->message, sent->wParam, sent->lParam});
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Opens an image window for each test and records what is sent to it, with the console's input
// buffer emptied before and after.
class ConsoleInput : public GuiRecordTest {
 protected:
  void SetUp() override {
    GuiRecordTest::SetUp();
    image_ = open_record(&g_device);
    hwnd_ = image_->hwnd;
    ASSERT_TRUE(IsWindow(hwnd_));
    g_watched_window = hwnd_;
    g_sent.clear();
    // Hooks the GUI thread alone. The module may be null because the procedure is in this process.
    // Hooking after the window is open keeps its opening messages out of g_sent.
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, note_sent_message, nullptr, gui_harness_start());
    // Records already waiting would upset the tests that expect an exact number of them.
    if (HANDLE input = console_input()) FlushConsoleInputBuffer(input);
  }
  void TearDown() override {
    UnhookWindowsHookEx(hook_);
    // Characters that a test sent but did not read back would otherwise stay for the console's
    // next reader.
    if (HANDLE input = console_input()) FlushConsoleInputBuffer(input);
    GuiRecordTest::TearDown();
  }
  std::vector<SentMessage> sent(UINT message) const {
    std::vector<SentMessage> found;
    for (const SentMessage& m : g_sent) {
      if (m.message == message) found.push_back(m);
    }
    return found;
  }
  DisplayImage* image_ = nullptr;
  HWND hwnd_ = nullptr;
  HHOOK hook_ = nullptr;
};

TEST_F(ConsoleInput, EachNavigationKeySendsOneScrollRequest) {
  const struct {
    WPARAM key;
    UINT message;
    WPARAM request;
  } keys[] = {
      {VK_PRIOR, WM_VSCROLL, SB_PAGEUP},   {VK_NEXT, WM_VSCROLL, SB_PAGEDOWN},
      {VK_END, WM_VSCROLL, SB_BOTTOM},     {VK_HOME, WM_VSCROLL, SB_TOP},
      {VK_LEFT, WM_HSCROLL, SB_PAGELEFT},  {VK_UP, WM_VSCROLL, SB_LINEUP},
      {VK_RIGHT, WM_HSCROLL, SB_PAGERIGHT}, {VK_DOWN, WM_VSCROLL, SB_LINEDOWN},
  };
  for (const auto& k : keys) {
    g_sent.clear();
    // An auto-repeated key (repeat count 5, previous state down) still sends one.
    EXPECT_EQ(SendMessageA(hwnd_, WM_KEYDOWN, k.key, 0x40000005), 0) << k.key;
    const std::vector<SentMessage> scrolls = sent(k.message);
    ASSERT_EQ(scrolls.size(), 1u) << k.key;
    EXPECT_EQ(scrolls[0].wparam, k.request) << k.key;
    EXPECT_EQ(scrolls[0].lparam, 0) << k.key;
    // The other scroll bar must get nothing: VK_LEFT expects one WM_HSCROLL and no WM_VSCROLL.
    EXPECT_EQ(sent(k.message == WM_VSCROLL ? WM_HSCROLL : WM_VSCROLL).size(), 0u) << k.key;
  }
}

TEST_F(ConsoleInput, OtherKeysSendNothing) {
  const WPARAM keys[] = {VK_RETURN, VK_F1, VK_F9, 'A', VK_INSERT, VK_DELETE};
  for (WPARAM key : keys) {
    g_sent.clear();
    EXPECT_EQ(SendMessageA(hwnd_, WM_KEYDOWN, key, 1), 0) << key;
    EXPECT_TRUE(sent(WM_VSCROLL).empty()) << key;
    EXPECT_TRUE(sent(WM_HSCROLL).empty()) << key;
  }
}

// Takes every waiting record out of the buffer, so the next call sees only newer ones.
std::vector<INPUT_RECORD> read_records(HANDLE input) {
  DWORD count = 0;
  GetNumberOfConsoleInputEvents(input, &count);
  std::vector<INPUT_RECORD> records(count);
  DWORD read = 0;
  // ReadConsoleInputA blocks until there is a record, so an empty buffer must not be read.
  if (count) ReadConsoleInputA(input, records.data(), count, &read);
  records.resize(read);
  return records;
}

// The test thread shares its key states with the GUI thread, so that the
// states it sets are the ones the window reads while handling a character.
void set_key_states(const std::vector<std::pair<int, BYTE>>& states) {
  // Keys not listed are up and untoggled, so no state carries over from the case before.
  BYTE keys[256] = {};
  for (const auto& state : states) keys[state.first] = state.second;
  SetKeyboardState(keys);
}

constexpr BYTE DOWN = 0x80;
constexpr BYTE TOGGLED = 0x01;

TEST_F(ConsoleInput, EachCharacterBecomesOneExactKeyDownRecord) {
  HANDLE input = console_input();
  if (!input) GTEST_SKIP() << "no console outside a terminal under Wine";
  // SetKeyboardState changes only the calling thread's table; unless the threads are attached, the
  // window would not see the states set here.
  ASSERT_TRUE(AttachThreadInput(GetCurrentThreadId(), gui_harness_start(), TRUE));
  const struct {
    WPARAM character;
    uint32_t repeat_count, scan_code;
    std::vector<std::pair<int, BYTE>> keys;
    // The key, not the character: 'a' and 'A' both expect 0x41.
    WORD virtual_key;
    // Shift, Ctrl and Alt count when down, the lock keys when toggled. VK_LMENU with both bits set
    // therefore expects LEFT_ALT_PRESSED alone.
    DWORD control_state;
  } cases[] = {
      {'a', 1, 0x1E, {}, 0x41, 0},
      {'A', 1, 0x1E, {{VK_SHIFT, DOWN}}, 0x41, SHIFT_PRESSED},
      {'A', 2, 0x1E, {{VK_CAPITAL, TOGGLED}}, 0x41, CAPSLOCK_ON},
      {'1', 1, 0x02, {{VK_NUMLOCK, TOGGLED}, {VK_SCROLL, TOGGLED}}, 0x31, NUMLOCK_ON | SCROLLLOCK_ON},
      {' ', 3, 0x39, {{VK_LCONTROL, DOWN}, {VK_RMENU, DOWN}}, 0x20, LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED},
      {'z', 1, 0x2C, {{VK_RCONTROL, DOWN}, {VK_LMENU, DOWN | TOGGLED}}, 0x5A,
       RIGHT_CTRL_PRESSED | LEFT_ALT_PRESSED},
      {'\r', 1, 0x1C, {}, VK_RETURN, 0},
  };
  for (const auto& c : cases) {
    set_key_states(c.keys);
    // The repeat count is in the low word and the scan code starts at bit 16: count 2 with scan
    // code 0x1E gives 0x001E0002.
    const LPARAM key_data = static_cast<LPARAM>(c.repeat_count | c.scan_code << 16);
    EXPECT_EQ(SendMessageA(hwnd_, WM_CHAR, c.character, key_data), 0);
    const std::vector<INPUT_RECORD> records = read_records(input);
    ASSERT_EQ(records.size(), 1u) << c.character;
    const KEY_EVENT_RECORD& key = records[0].Event.KeyEvent;
    EXPECT_EQ(records[0].EventType, KEY_EVENT) << c.character;
    EXPECT_TRUE(key.bKeyDown) << c.character;
    EXPECT_EQ(key.wRepeatCount, c.repeat_count) << c.character;
    EXPECT_EQ(key.wVirtualKeyCode, c.virtual_key) << c.character;
    EXPECT_EQ(key.wVirtualScanCode, c.scan_code) << c.character;
    EXPECT_EQ(key.uChar.AsciiChar, static_cast<CHAR>(c.character)) << c.character;
    EXPECT_EQ(key.dwControlKeyState, c.control_state) << c.character;
  }
  set_key_states({});
  AttachThreadInput(GetCurrentThreadId(), gui_harness_start(), FALSE);
}

// Atomic because the system calls the handler on a thread of its own while the test polls the
// count.
std::atomic<int> g_ctrl_c_events{0};

BOOL WINAPI count_ctrl_c(DWORD event) {
  if (event != CTRL_C_EVENT) return FALSE;
  ++g_ctrl_c_events;
  // TRUE marks the event as handled, so the default handler does not end the test program.
  return TRUE;
}

TEST_F(ConsoleInput, CtrlCRaisesTheConsoleControlEventInsteadOfAKey) {
  HANDLE input = console_input();
  if (!input) GTEST_SKIP() << "no console outside a terminal under Wine";
  // A null handler with FALSE restores normal Ctrl+C handling, since a process can inherit the
  // setting that ignores it.
  SetConsoleCtrlHandler(nullptr, FALSE);
  ASSERT_TRUE(SetConsoleCtrlHandler(count_ctrl_c, TRUE));
  // Character 3 is what Ctrl+C types; the key data holds scan code 0x2E and repeat count 1.
  EXPECT_EQ(SendMessageA(hwnd_, WM_CHAR, 3, 0x002E0001), 0);
  EXPECT_TRUE(wait_until([] { return g_ctrl_c_events == 1; }));
  EXPECT_TRUE(read_records(input).empty());
  SetConsoleCtrlHandler(count_ctrl_c, FALSE);
}

std::string typed_text(const std::vector<SentMessage>& chars) {
  std::string text;
  for (const SentMessage& m : chars) text += static_cast<char>(m.wparam);
  return text;
}

TEST_F(ConsoleInput, EachDroppedFileIsTypedAsACommandLineThatRunsIt) {
  // The second path has parentheses in the wrong order and a byte above 0x7F. Unescaped, its ")"
  // would end the string early and leave "quit" to be run as a command.
  const std::vector<std::string> paths = {"C:\\Docs\\job one.dat", "Z:\\tmp\\x) quit (y \xE9.pnm"};
  EXPECT_EQ(SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop_files_new(paths)), 0), 0);
  const std::vector<SentMessage> chars = sent(WM_CHAR);
  // Backslashes become slashes, each parenthesis gains a backslash, and a carriage return goes
  // before and after each line.
  EXPECT_EQ(typed_text(chars),
            "\r(C:/Docs/job one.dat) run\r"
            "\r(Z:/tmp/x\\) quit \\(y \xE9.pnm) run\r");
  for (const SentMessage& m : chars) {
    // Repeat count 1, scan code 0.
    EXPECT_EQ(m.lparam, 1);
    // Fails if a byte is sign-extended: 0xE9 must arrive as 233, not as a huge value.
    EXPECT_LT(m.wparam, 256u);
  }
  if (HANDLE input = console_input()) {
    const std::vector<INPUT_RECORD> records = read_records(input);
    // One record for each WM_CHAR, in the same order, lets the loop compare them by index.
    ASSERT_EQ(records.size(), chars.size());
    for (size_t i = 0; i < records.size(); i++) {
      EXPECT_EQ(records[i].Event.KeyEvent.uChar.AsciiChar, static_cast<CHAR>(chars[i].wparam)) << i;
      EXPECT_EQ(records[i].Event.KeyEvent.wRepeatCount, 1) << i;
      EXPECT_EQ(records[i].Event.KeyEvent.wVirtualScanCode, 0) << i;
    }
  }
}

TEST_F(ConsoleInput, AnEmptyDropTypesNothing) {
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop_files_new({})), 0);
  EXPECT_TRUE(sent(WM_CHAR).empty());
}

// The handle of standard input, replaced for one test.
class StandardInputGuard {
 public:
  explicit StandardInputGuard(HANDLE replacement) : saved_(GetStdHandle(STD_INPUT_HANDLE)) {
    // The standard handle belongs to the whole process, so the GUI thread sees the replacement
    // too. The guard does not close it.
    SetStdHandle(STD_INPUT_HANDLE, replacement);
  }
  ~StandardInputGuard() { SetStdHandle(STD_INPUT_HANDLE, saved_); }

 private:
  HANDLE saved_;
};

TEST_F(ConsoleInput, StandardInputFromAFileGetsNothingWrittenAndNothingFails) {
  const std::string path = temp_path("input");
  // Share mode 0 keeps others from opening the file until this handle is closed, so it is read
  // back only after CloseHandle.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // Leaves the file position at the end, where anything the window wrote would be added and show
  // in the comparison below.
  WriteFile(file, "quit\n", 5, &written, nullptr);
  {
    // The inner scope puts the real standard input back before the file is closed and before
    // console_input looks at it again.
    StandardInputGuard guard(file);
    for (char c : std::string("abc\r")) EXPECT_EQ(SendMessageA(hwnd_, WM_CHAR, c, 0x001E0001), 0);
    SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop_files_new({"C:\\a.pnm"})), 0);
  }
  CloseHandle(file);
  EXPECT_EQ(read_file(path), "quit\n");
  DeleteFileA(path.c_str());
  EXPECT_TRUE(IsWindow(hwnd_));
  if (HANDLE input = console_input()) {
    // The characters must not have reached the real console either.
    EXPECT_TRUE(read_records(input).empty());
  }
}

TEST_F(ConsoleInput, NoStandardInputDropsTheCharactersSilently) {
  // Destroyed at the end of the test body, so TearDown flushes the real console.
  StandardInputGuard guard(INVALID_HANDLE_VALUE);
  for (char c : std::string("ok\r")) EXPECT_EQ(SendMessageA(hwnd_, WM_CHAR, c, 0x001E0001), 0);
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop_files_new({"C:\\a.pnm"})), 0);
  EXPECT_TRUE(IsWindow(hwnd_));
}

}  // namespace

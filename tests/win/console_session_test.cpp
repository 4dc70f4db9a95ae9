// A whole run in-process, with the stand-in library reading its commands
// from the console while a second thread types into the page's window and
// drops files on it. Wine has a console only inside a terminal:
// tests/scripts/console_input.sh runs this program inside tmux; elsewhere the
// test is skipped.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/run.h"
#include "gui/thread/gui_thread.h"
#include "support/win/call_log.h"
#include "support/win/drop_files.h"
#include "support/win/gui_harness.h"
#include "support/win/netpbm_page.h"
#include "support/win/process.h"

namespace {

bool has_console() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

BOOL CALLBACK find_image_window(HWND hwnd, LPARAM found) {
  char class_name[64] = {};
  GetClassNameA(hwnd, class_name, sizeof class_name);
  if (strcmp(class_name, "Tavrel Image") != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

HWND image_window() {
  HWND found = nullptr;
  if (g_gui_thread_id != 0) EnumThreadWindows(g_gui_thread_id, find_image_window, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The size call of a page of that size, the page's name in the call log.
std::string size_call(int32_t width, int32_t height) {
  return "display size " + std::to_string(width) + " " + std::to_string(height);
}

// Types as the keyboard does: each character with the scan code of its key.
void type_into(HWND hwnd, const std::string& text) {
  for (char c : text) {
    const UINT scan_code = MapVirtualKeyA(LOBYTE(VkKeyScanA(c)), MAPVK_VK_TO_VSC);
    SendMessageA(hwnd, WM_CHAR, static_cast<unsigned char>(c), static_cast<LPARAM>(1 | scan_code << 16));
  }
}

// Presses Enter on the keyboard of the foreground window: the key goes
// through the GUI thread's message loop, whose translation makes the
// carriage return.
void press_enter() {
  INPUT inputs[2] = {};
  for (int32_t i = 0; i < 2; i++) {
    inputs[i].type = INPUT_KEYBOARD;
    inputs[i].ki.wVk = VK_RETURN;
    inputs[i].ki.wScan = static_cast<WORD>(MapVirtualKeyA(VK_RETURN, MAPVK_VK_TO_VSC));
    inputs[i].ki.dwFlags = i == 0 ? 0 : KEYEVENTF_KEYUP;
  }
  SendInput(2, inputs, sizeof(INPUT));
}

bool bring_to_front(HWND hwnd) {
  ShowWindow(hwnd, SW_RESTORE);
  return wait_until(
      [&] {
        SetForegroundWindow(hwnd);
        return GetForegroundWindow() == hwnd;
      },
      WAIT_LIMIT_MS);
}

std::string forward_slashes(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

struct Page {
  std::string path;
  int32_t width, height;
};

// The pages and the call log of one session, removed however the test ends.
struct SessionFiles {
  std::string folder;
  CallLogFile log;
  std::vector<Page> pages;

  SessionFiles() : folder(temp_path("session") + "\\") { CreateDirectoryA(folder.c_str(), nullptr); }
  ~SessionFiles() {
    for (const Page& page : pages) DeleteFileA(page.path.c_str());
    RemoveDirectoryA(folder.c_str());
  }
  // A grey page whose size names it in the call log.
  Page add(const char* name, int32_t width, int32_t height) {
    pages.push_back({folder + name, width, height});
    EXPECT_TRUE(write_grey_page(pages.back().path, width, height)) << pages.back().path;
    return pages.back();
  }
  // True when every one of the pages has had its size call.
  bool ran(const std::vector<Page>& shown) const {
    const std::vector<std::string> lines = log.lines();
    for (const Page& page : shown) {
      if (call_log_count(lines, size_call(page.width, page.height)) == 0) return false;
    }
    return true;
  }
};

TEST(ConsoleSession, TypedAndDroppedCommandsRunExactlyTheirFiles) {
  if (!has_console()) GTEST_SKIP() << "no console outside a terminal under Wine";
  SessionFiles files;
  const Page first = files.add("first.pgm", 3, 2);
  const Page typed = files.add("typed page.pgm", 5, 3);
  // Parentheses, unbalanced ones among them, blanks and a Latin-1 letter.
  const Page dropped[] = {files.add("drop (1) caf\xE9.pgm", 7, 4), files.add("x) quit (y.pgm", 9, 5)};
  files.log.log_this_process();
  FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));

  bool in_front = false, typed_ran = false, dropped_ran = false;
  std::thread user([&] {
    HWND hwnd = wait_until([] { return image_window() != nullptr; }, WAIT_LIMIT_MS) ? image_window() : nullptr;
    if (!hwnd) return;
    in_front = bring_to_front(hwnd);
    type_into(hwnd, "(" + forward_slashes(typed.path) + ") run");
    press_enter();
    typed_ran = wait_until([&] { return files.ran({typed}); }, WAIT_LIMIT_MS);
    PostMessageA(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop_files_new({dropped[0].path, dropped[1].path})),
                 0);
    dropped_ran = wait_until([&] { return files.ran({dropped[0], dropped[1]}); }, WAIT_LIMIT_MS);
    type_into(hwnd, "quit\r");
  });
  const std::string first_path = first.path;
  char* argv[] = {const_cast<char*>("tavrelc"), const_cast<char*>("-dStandinCommands"),
                  const_cast<char*>(first_path.c_str())};
  const int32_t status = run_interpreter(3, argv);
  user.join();

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(in_front);
  EXPECT_TRUE(typed_ran);
  EXPECT_TRUE(dropped_ran);
  // Each page once, in the order given.
  const std::vector<std::string> lines = files.log.lines();
  size_t from = 0;
  for (const Page& page : {first, typed, dropped[0], dropped[1]}) {
    const std::string call = size_call(page.width, page.height);
    EXPECT_EQ(call_log_count(lines, call), 1u) << page.path;
    const size_t at = call_log_find(lines, call, from);
    ASSERT_LT(at, lines.size()) << page.path << " does not follow the page before it";
    from = at + 1;
  }
}

}  // namespace

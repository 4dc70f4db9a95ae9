/*
 * Records window messages of the GUI thread through two thread hooks: one sees messages sent to a
 * window procedure, the other those taken from the queue. Both hand the message to one function,
 * which keeps the listed messages of image windows and appends a line of text, with the window's
 * state for some of them. The hooks run on the GUI thread while another thread may read or clear
 * the log, so a mutex guards the lines. Starting clears the log and installs the hooks; stopping
 * removes them and leaves the lines readable.
 */
#include "support/win/window_message_log.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "gui/window/image_window.h"
#include "support/win/gui_harness.h"

namespace {

struct MessageName {
  UINT message;
  const char* name;
};

const MessageName LOGGED_MESSAGES[] = {
    {WM_CREATE, "WM_CREATE"},
    {WM_DESTROY, "WM_DESTROY"},
    {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
    {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
    {WM_MOVE, "WM_MOVE"},
    {WM_SIZE, "WM_SIZE"},
    {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
    {WM_NCPAINT, "WM_NCPAINT"},
    {WM_ERASEBKGND, "WM_ERASEBKGND"},
    {WM_SYNCPAINT, "WM_SYNCPAINT"},
    {WM_PAINT, "WM_PAINT"},
};

std::mutex g_log_mutex;
std::vector<std::string> g_log;
HHOOK g_sent_hook = nullptr;
HHOOK g_posted_hook = nullptr;

const char* logged_name(UINT message) {
  for (const MessageName& logged : LOGGED_MESSAGES) {
    if (logged.message == message) return logged.name;
  }
  return nullptr;
}

std::string rect_text(const RECT& rect) {
  char text[64];
  snprintf(text, sizeof text, "%ld,%ld-%ld,%ld", rect.left, rect.top, rect.right, rect.bottom);
  return text;
}

// Every rectangle of the region, or "empty".
std::string region_text(HRGN region) {
  // The first call asks for the size alone; a size of 0 means the region could not be read.
  const DWORD size = GetRegionData(region, 0, nullptr);
  std::vector<char> buffer(size);
  RGNDATA* data = reinterpret_cast<RGNDATA*>(buffer.data());
  if (size == 0 || GetRegionData(region, size, data) != size) return "unreadable";
  if (data->rdh.nCount == 0) return "empty";
  const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
  std::string text;
  for (DWORD i = 0; i < data->rdh.nCount; ++i) text += (i ? " " : "") + rect_text(rects[i]);
  return text;
}

std::string visible_region_text(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  if (!dc) return "no DC";
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // GetRandomRgn returns 1 when it filled the region; 0 (no region) and -1 (failure) both become
  // "none".
  const std::string text = GetRandomRgn(dc, region, SYSRGN) == 1 ? region_text(region) : "none";
  DeleteObject(region);
  ReleaseDC(hwnd, dc);
  return text;
}

std::string update_region_text(HWND hwnd) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // FALSE leaves the background alone, so that reading the update region causes no erasing that
  // would itself appear in the log.
  GetUpdateRgn(hwnd, region, FALSE);
  const std::string text = region_text(region);
  DeleteObject(region);
  return text;
}

std::string position_text(const WINDOWPOS& position) {
  char text[96];
  snprintf(text, sizeof text, " to %d,%d %dx%d flags 0x%x", position.x, position.y, position.cx,
           position.cy, position.flags);
  return text;
}

bool is_image_window(HWND hwnd) {
  char class_name[64] = {};
  GetClassNameA(hwnd, class_name, sizeof class_name);
  return strcmp(class_name, IMAGE_WINDOW_CLASS) == 0;
}

void note(const char* how, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  const char* name = logged_name(message);
  if (!hwnd || !name || !is_image_window(hwnd)) return;
  char head[128];
  snprintf(head, sizeof head, "%lu %s %p %s 0x%llx", GetTickCount(), how,
           static_cast<void*>(hwnd), name, static_cast<unsigned long long>(wparam));
  std::string line = head;
  if (message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED) {
    // For these two messages lparam points to a WINDOWPOS that is valid while the message is being
    // handled, so its fields are turned into text here.
    line += position_text(*reinterpret_cast<const WINDOWPOS*>(lparam));
  }
  if (message == WM_PAINT || message == WM_WINDOWPOSCHANGED || message == WM_ERASEBKGND) {
    // The hook runs before the window procedure, so for WM_PAINT the update region still holds
    // what is about to be painted.
    line += " | " + window_state_text(hwnd);
  }
  std::lock_guard<std::mutex> lock(g_log_mutex);
  g_log.push_back(line);
}

LRESULT CALLBACK note_sent(int code, WPARAM wparam, LPARAM lparam) {
  const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code == HC_ACTION) note("sent", sent->hwnd, sent->message, sent->wParam, sent->lParam);
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

LRESULT CALLBACK note_taken(int code, WPARAM wparam, LPARAM lparam) {
  const MSG* taken = reinterpret_cast<const MSG*>(lparam);
  // A message looked at with PM_NOREMOVE stays in the queue and would be logged again when it is
  // taken.
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    note("taken", taken->hwnd, taken->message, taken->wParam, taken->lParam);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

void window_message_log_start() {
  window_message_log_clear();
  const DWORD thread_id = gui_harness_start();
  // The module handle may be null because the hook procedure and the hooked thread belong to this
  // process.
  g_sent_hook = SetWindowsHookExA(WH_CALLWNDPROC, note_sent, nullptr, thread_id);
  g_posted_hook = SetWindowsHookExA(WH_GETMESSAGE, note_taken, nullptr, thread_id);
}

void window_message_log_stop() {
  if (g_sent_hook) UnhookWindowsHookEx(g_sent_hook);
  if (g_posted_hook) UnhookWindowsHookEx(g_posted_hook);
  g_sent_hook = nullptr;
  g_posted_hook = nullptr;
}

void window_message_log_clear() {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  g_log.clear();
}

std::vector<std::string> window_message_log_lines() {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  return g_log;
}

std::string window_state_text(HWND hwnd) {
  RECT outer = {};
  GetWindowRect(hwnd, &outer);
  RECT client = {};
  GetClientRect(hwnd, &client);
  // Two points make up the rectangle: its top left and bottom right corners are mapped to the
  // screen in one call.
  MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return "window " + rect_text(outer) + ", client " + rect_text(client) + ", visible " +
         visible_region_text(hwnd) + ", update " + update_region_text(hwnd) +
         (IsIconic(hwnd) ? ", minimised" : "") + (IsWindowVisible(hwnd) ? "" : ", hidden");
}

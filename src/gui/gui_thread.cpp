// rand_s is declared only on request.
#define _CRT_RAND_S

#include "gui/gui_thread.h"

#include <windows.h>

#include <cstdlib>

#include "gui/image_window.h"
#include "gui/known_records.h"
#include "gui/repaint_pace.h"

std::atomic<uint32_t> g_gui_thread_id{0};
std::atomic<int32_t> g_gui_quit{0};
std::atomic<uintptr_t> g_image_open_key{0};

namespace {

constexpr UINT_PTR REPAINT_TIMER_ID = 1;
constexpr int32_t KEY_HALF_BITS = 32;

KnownRecords g_known_records = {};

// A value that no other process can know or guess.
uintptr_t new_open_key() {
  unsigned int high = 0;
  unsigned int low = 0;
  rand_s(&high);
  rand_s(&low);
  return static_cast<uintptr_t>(high) << KEY_HALF_BITS | low;
}

void close_image(DisplayImage* image) {
  // The record is freed by image_destroy; its mutex handle outlives it.
  HANDLE mutex = image->mutex;
  image_destroy(image);
  CloseHandle(mutex);
}

void handle_image_message(uint32_t message, DisplayImage* image) {
  switch (message) {
    case IMAGE_MSG_OPEN:
      image_register_class(image);
      break;
    case IMAGE_MSG_CLOSE:
      close_image(image);
      break;
    case IMAGE_MSG_SIZE:
      image_on_size(image);
      break;
    case IMAGE_MSG_SYNC:
      image_on_sync(image);
      break;
    case IMAGE_MSG_PAGE:
      image_on_page(image);
      break;
    case IMAGE_MSG_UPDATE:
      image_start_update_timer(image);
      break;
  }
}

// Handles an image message; false for any other message. Another process may
// post the same numbers with any lParam: a message about no record that this
// thread was told about is dropped unread.
bool dispatch_image_message(const MSG& message) {
  if (message.hwnd != nullptr || !is_image_message(message.message)) return false;
  DisplayImage* image = reinterpret_cast<DisplayImage*>(message.lParam);
  if (admit_image_message(&g_known_records, message.message, message.wParam, g_image_open_key,
                          image)) {
    handle_image_message(message.message, image);
  }
  return true;
}

// A modal loop on this thread (the system menu, moving or sizing a window, a
// message box) takes thread messages off the queue but has no window to
// dispatch them to, so they would be lost; it shows each one to this filter
// first.
LRESULT CALLBACK catch_image_message(int code, WPARAM wparam, LPARAM lparam) {
  if (code >= 0 && dispatch_image_message(*reinterpret_cast<const MSG*>(lparam))) return TRUE;
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

void stop_update_timer(DisplayImage* image) {
  if (image->timer_id == 0) return;
  KillTimer(image->hwnd, image->timer_id);
  image->timer_id = 0;
}

void handle_message(const MSG& message) {
  if (dispatch_image_message(message)) return;
  TranslateMessage(&message);
  DispatchMessageA(&message);
}

// When the run has ended, the messages it posted before WM_QUIT are still
// handled: above all the close messages, whose windows store their placement
// as they are destroyed.
void handle_queued_messages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT) {
    handle_message(message);
  }
}

}  // namespace

void __cdecl gui_thread_main(void*) {
  // Before the identifier: no open message is posted before a post to the
  // identifier has succeeded.
  g_image_open_key = new_open_key();
  g_gui_thread_id = GetCurrentThreadId();
  if (g_gui_quit) return;
  HHOOK filter = SetWindowsHookExA(WH_MSGFILTER, catch_image_message, nullptr, GetCurrentThreadId());
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    handle_message(message);
    if (g_gui_quit) {
      handle_queued_messages();
      break;
    }
  }
  if (filter) UnhookWindowsHookEx(filter);
}

void image_destroy(DisplayImage* image) {
  // The window procedure stores the placement from the record on the way.
  DestroyWindow(image->hwnd);
  image->hwnd = nullptr;
  if (image->palette) {
    DeleteObject(image->palette);
    image->palette = nullptr;
  }
  if (image->background_brush) {
    DeleteObject(image->background_brush);
    image->background_brush = nullptr;
  }
  free(image);
}

void image_on_size(DisplayImage* image) {
  image_refresh_menu(image);
  if (IsIconic(image->hwnd)) return;
  RECT client = {};
  GetClientRect(image->hwnd, &client);
  const WPARAM kind = IsZoomed(image->hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
  SendMessageA(image->hwnd, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
}

void image_on_sync(DisplayImage* image) {
  stop_update_timer(image);
  // Cleared before the repaint, so a sync call during it posts again; the
  // update flag only after it, so update calls during it post nothing.
  image->pending_sync = 0;
  image_repaint_now(image);
  image_refresh_menu(image);
  image->pending_update = 0;
}

void image_on_page(DisplayImage* image) {
  if (IsIconic(image->hwnd)) ShowWindow(image->hwnd, SW_SHOWNORMAL);
  BringWindowToTop(image->hwnd);
  image_on_sync(image);
}

void image_start_update_timer(DisplayImage* image) {
  if (image->header.biWidth == 0 || image->header.biHeight == 0) return;
  image->pending_update = 1;
  if (image->timer_id != 0) return;
  // SetTimer for no window makes a thread timer with an identifier of its own
  // choosing, which KillTimer(NULL, 1) never stops. The next sync or page
  // message makes the window again, and the next update starts the timer.
  if (!IsWindow(image->hwnd)) return;
  image->timer_id = REPAINT_TIMER_ID;
  image->update_count = 0;
  SetTimer(image->hwnd, REPAINT_TIMER_ID, static_cast<UINT>(image->update_tick), nullptr);
}

void image_repaint_now(DisplayImage* image) {
  if (!IsWindow(image->hwnd)) image_create_window(image);
  // Without a window the repaint below would name the null window, which
  // stands for every window on the desktop; the next repaint tries again.
  if (!IsWindow(image->hwnd)) return;
  if (IsIconic(image->hwnd)) {
    image->update_count = 0;
    return;
  }
  SYSTEMTIME start;
  SYSTEMTIME end;
  GetSystemTime(&start);
  InvalidateRect(image->hwnd, nullptr, TRUE);
  UpdateWindow(image->hwnd);
  GetSystemTime(&end);
  const int32_t elapsed_ms =
      repaint_elapsed_ms(start.wSecond, start.wMilliseconds, end.wSecond, end.wMilliseconds);
  image->update_interval =
      repaint_next_interval(image->update_interval, elapsed_ms, image->update_tick);
  image->update_count = 0;
}

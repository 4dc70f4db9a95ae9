// rand_s is declared only on request.
#define _CRT_RAND_S

#include "gui/thread/gui_thread.h"

#include <windows.h>

#include "gui/settings/settings_win.h"
#include "gui/thread/known_records.h"
#include "gui/window/image_window.h"
#include "gui/window/image_wndproc.h"

std::atomic<uint32_t> g_gui_thread_id{0};
std::atomic<int32_t> g_gui_quit{0};
std::atomic<uintptr_t> g_image_open_key{0};
std::atomic<int32_t> g_keep_pages{0};

namespace {

constexpr UINT_PTR REPAINT_TIMER_ID = 1;
constexpr int32_t KEY_HALF_BITS = 32;

KnownRecords g_known_records = {};

// The identifier of the GUI thread that has its message queue, and the
// condition the handshake waits on for it.
SRWLOCK g_queue_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_queue_made = CONDITION_VARIABLE_INIT;
uint32_t g_queue_thread_id = 0;

bool queue_is_made() { return g_queue_thread_id != 0 && g_queue_thread_id == g_gui_thread_id; }

// A thread gets its message queue from the first call that needs one; from
// then on posts to it succeed.
void make_message_queue() {
  MSG message;
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  AcquireSRWLockExclusive(&g_queue_lock);
  g_queue_thread_id = GetCurrentThreadId();
  ReleaseSRWLockExclusive(&g_queue_lock);
  WakeAllConditionVariable(&g_queue_made);
}

// A value that no other process can know or guess.
uintptr_t new_open_key() {
  unsigned int high = 0;
  unsigned int low = 0;
  rand_s(&high);
  rand_s(&low);
  return static_cast<uintptr_t>(high) << KEY_HALF_BITS | low;
}

void open_image(DisplayImage* image) {
  image_register_class();
  image_create_window(image);
}

void close_image(DisplayImage* image) {
  // The record is freed by image_destroy; its mutex handle outlives it.
  HANDLE mutex = image->mutex;
  image_destroy(image);
  CloseHandle(mutex);
}

void stop_update_timer(DisplayImage* image) {
  if (image->timer_id == 0) return;
  KillTimer(image->hwnd, image->timer_id);
  image->timer_id = 0;
}

// Stops the repaint timer, repaints at once and refreshes the menu. A kept
// page shown is not repainted: it has not changed.
void on_sync(DisplayImage* image) {
  stop_update_timer(image);
  // Cleared before the repaint, so a sync call during it posts again; the
  // update flag only after it, so update calls during it post nothing.
  image->pending_sync = 0;
  if (!image_shows_kept_page(image)) image_repaint_now(image);
  image_refresh_menu(image);
  image->pending_update = 0;
}

// Restores and raises the window, then as on_sync; a window that shows a
// kept page is left where the user has it.
void on_page(DisplayImage* image) {
  image_note_page_call(image);
  if (!image_shows_kept_page(image)) {
    if (IsIconic(image->hwnd)) ShowWindow(image->hwnd, SW_SHOWNORMAL);
    BringWindowToTop(image->hwnd);
  }
  on_sync(image);
  image_on_page_done(image);
}

// Starts the repaint timer for a bitmap that is being rendered, when the
// record has a window that shows it.
void start_update_timer(DisplayImage* image) {
  if (image->header.biWidth == 0 || image->header.biHeight == 0) return;
  image_on_rendering(image);
  image->pending_update = 1;
  if (image->timer_id != 0 || image_shows_kept_page(image)) return;
  // SetTimer for no window makes a thread timer with an identifier of its own
  // choosing, which KillTimer(NULL, 1) never stops. The next sync or page
  // message makes the window again, and the next update starts the timer.
  if (!IsWindow(image->hwnd)) return;
  image->timer_id = REPAINT_TIMER_ID;
  image->update_count = 0;
  SetTimer(image->hwnd, REPAINT_TIMER_ID, static_cast<UINT>(image->update_tick), nullptr);
}

void handle_image_message(uint32_t message, DisplayImage* image) {
  switch (message) {
    case IMAGE_MSG_OPEN:
      open_image(image);
      break;
    case IMAGE_MSG_CLOSE:
      close_image(image);
      break;
    case IMAGE_MSG_SIZE:
      image_on_size(image);
      break;
    case IMAGE_MSG_SYNC:
      on_sync(image);
      break;
    case IMAGE_MSG_PAGE:
      on_page(image);
      break;
    case IMAGE_MSG_UPDATE:
      start_update_timer(image);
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
  // Before the identifier, which the run waits for: no open message is posted before a post to the
  // identifier has succeeded.
  g_image_open_key = new_open_key();
  g_keep_pages = settings_get_keep_pages();
  g_gui_thread_id = GetCurrentThreadId();
  if (g_gui_quit) return;
  make_message_queue();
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

bool gui_thread_wait_for_queue(uint32_t timeout_ms) {
  AcquireSRWLockExclusive(&g_queue_lock);
  if (!queue_is_made()) SleepConditionVariableSRW(&g_queue_made, &g_queue_lock, timeout_ms, 0);
  const bool made = queue_is_made();
  ReleaseSRWLockExclusive(&g_queue_lock);
  return made;
}

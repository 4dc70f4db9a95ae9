#include "gui/gui_thread.h"

#include <windows.h>

std::atomic<uint32_t> g_gui_thread_id{0};
std::atomic<int32_t> g_gui_quit{0};

void __cdecl gui_thread_main(void*) {
  g_gui_thread_id = GetCurrentThreadId();
  if (g_gui_quit) return;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
    if (g_gui_quit) break;
  }
}

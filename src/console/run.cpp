#include "console/run.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "console/exit_status.h"
#include "gui/thread/gui_thread.h"
#include "image/format_word.h"
#include "interp/display_callbacks.h"
#include "interp/tvapi.h"

void* g_instance = nullptr;

namespace {

constexpr uint32_t GUI_THREAD_STACK_SIZE = 65535;
constexpr int32_t HANDSHAKE_ATTEMPTS = 30;
constexpr DWORD HANDSHAKE_PAUSE_MS = 100;
// How long the run lets the GUI thread finish the work it was given.
constexpr DWORD GUI_THREAD_FINISH_MS = 5000;
constexpr int32_t OPTION_SIZE = 64;
// The PJL Universal Exit Language command: ESC and "%-12345X", nine bytes.
constexpr char JOB_SEPARATOR[] = "\x1b%-12345X";
constexpr uint32_t JOB_SEPARATOR_LENGTH = sizeof(JOB_SEPARATOR) - 1;

void become_dpi_aware() {
  HMODULE user32 = LoadLibraryA("user32.dll");
  if (!user32) return;
  typedef BOOL(WINAPI * SetProcessDpiAwareFunction)();
  auto set_dpi_aware = reinterpret_cast<SetProcessDpiAwareFunction>(
      reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDPIAware")));
  if (set_dpi_aware) set_dpi_aware();
  FreeLibrary(user32);
}

void use_binary_streams() {
  if (!_isatty(_fileno(stdin))) _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

// Posts WM_USER until the GUI thread has a message queue. Wine accepts a post
// to thread 0, so a post made before the thread has published its identifier
// counts as failed. The pause after a failed post ends as soon as the thread
// has its queue: the thread is nearly always a moment from it, and a whole
// pause would hold up the first page. Returns whether a post got through.
bool wait_for_gui_thread() {
  Sleep(0);
  for (int32_t attempt = 0; attempt < HANDSHAKE_ATTEMPTS; ++attempt) {
    const DWORD thread_id = g_gui_thread_id;
    if (thread_id != 0 && PostThreadMessageA(thread_id, WM_USER, 0, 0)) return true;
    gui_thread_wait_for_queue(HANDSHAKE_PAUSE_MS);
  }
  fprintf(stderr, "Can't post message to GUI thread\n");
  return false;
}

// Starts the GUI thread and returns a handle to wait for its end, or null.
HANDLE start_gui_thread() {
  if (_beginthread(gui_thread_main, GUI_THREAD_STACK_SIZE, nullptr) == static_cast<uintptr_t>(-1)) {
    fprintf(stderr, "GUI thread creation failed\n");
    return nullptr;
  }
  if (!wait_for_gui_thread()) return nullptr;
  return OpenThread(SYNCHRONIZE, FALSE, g_gui_thread_id);
}

// Formats the two options that tell the interpreter how to render for this
// screen.
void describe_screen(char format_option[OPTION_SIZE], char resolution_option[OPTION_SIZE]) {
  HDC screen = GetDC(nullptr);
  const int32_t planes = GetDeviceCaps(screen, PLANES);
  const int32_t bits_per_pixel = GetDeviceCaps(screen, BITSPIXEL);
  const int32_t pixels_per_inch = GetDeviceCaps(screen, LOGPIXELSY);
  sprintf(resolution_option, "-dDisplayResolution=%d", pixels_per_inch);
  ReleaseDC(nullptr, screen);
  sprintf(format_option, "-dDisplayFormat=%d",
          static_cast<int>(format_for_screen_depth(planes * bits_per_pixel)));
}

// Runs the initialisation and the job separator; returns the last result.
int32_t run_documents(int32_t argc, char** vector) {
  int32_t exit_code = 0;
  int32_t result = tvapi_init_with_args(g_instance, argc, vector);
  if (result < 0) return result;
  result = tvapi_run_string_begin(g_instance, 0, &exit_code);
  if (result < 0) return result;
  result = tvapi_run_string_continue(g_instance, JOB_SEPARATOR, JOB_SEPARATOR_LENGTH, 0, &exit_code);
  if (result < 0) return result;
  return tvapi_run_string_end(g_instance, 0, &exit_code);
}

// The GUI thread handles what is still queued (the last close messages, so
// that each window stores its placement) before it ends; the run waits for
// that, but never long.
void stop_gui_thread(HANDLE gui_thread) {
  g_gui_quit = 1;
  PostThreadMessageA(g_gui_thread_id, WM_QUIT, 0, 0);
  Sleep(0);
  if (!gui_thread) return;
  WaitForSingleObject(gui_thread, GUI_THREAD_FINISH_MS);
  CloseHandle(gui_thread);
}

}  // namespace

int32_t run_interpreter(int32_t argc, char** argv) {
  become_dpi_aware();
  use_binary_streams();
  // Normally the console: the window in the foreground when the run began.
  HWND console_window = GetForegroundWindow();
  if (tvapi_new_instance(&g_instance, nullptr) < 0) {
    fprintf(stderr, "Cannot create instance\n");
    return 1;
  }
  HANDLE gui_thread = start_gui_thread();
  display_callbacks_connect(g_gui_thread_id, g_image_open_key, console_window, g_keep_pages);
  tvapi_set_display_callback(g_instance, &g_display_callbacks);

  char format_option[OPTION_SIZE];
  char resolution_option[OPTION_SIZE];
  describe_screen(format_option, resolution_option);

  int32_t status = EXIT_STATUS_NO_MEMORY;
  char** vector = static_cast<char**>(malloc((static_cast<size_t>(argc) + 2) * sizeof(char*)));
  if (!vector) {
    fprintf(stderr, "Malloc failure!\n");
  } else {
    vector[0] = argv[0];
    vector[1] = format_option;
    vector[2] = resolution_option;
    for (int32_t i = 1; i < argc; ++i) vector[i + 2] = argv[i];
    const int32_t r = run_documents(argc + 2, vector);
    const int32_t e = tvapi_exit(g_instance);
    status = exit_status_for_result(run_result(r, e));
    tvapi_delete_instance(g_instance);
    free(vector);
  }
  stop_gui_thread(gui_thread);
  return status;
}

#include "interp/display_callbacks.h"

#include <windows.h>

#include "image/display_image.h"
#include "image/image_lock.h"
#include "interp/image_registry.h"
#include "render/bitmap_setup.h"
#include "render/bitmap_setup_win.h"
#include "render/kept_pages_win.h"

// The interpreter calls these one at a time on its own thread. They never
// touch a window: each tells the GUI thread what happened by a thread message
// carrying the record, and always answers 0.

namespace {

// Set once by display_callbacks_connect, before the interpreter has the table.
uint32_t g_message_thread_id = 0;
uintptr_t g_open_key = 0;
HWND g_console_window = nullptr;
int32_t g_keep_pages = 0;

void post_image_message(uint32_t message, DisplayImage* image) {
  PostThreadMessageA(g_message_thread_id, message, image_message_wparam(message, g_open_key),
                     reinterpret_cast<LPARAM>(image));
}

int on_open(void* handle, void* device) {
  DisplayImage* image = image_new(handle, device);
  if (image == nullptr) return 0;
  image_lock_create(image);
  // A trace window shows no pages, so it keeps none.
  if (device != nullptr) image->kept_pages = kept_pages_new(g_keep_pages);
  post_image_message(IMAGE_MSG_OPEN, image);
  return 0;
}

// Serves the presize slot too: both take the lock until the next size call,
// or for good before a close.
int on_preclose(void* handle, void* device) {
  DisplayImage* image = image_find(handle, device);
  if (image != nullptr) image_lock_take(image);
  return 0;
}

bool window_is_foreground(const DisplayImage* image) {
  const HWND window = image->hwnd;
  return window != nullptr && window == GetForegroundWindow();
}

// Unlinking before posting: no later callback finds the record, so the close
// message is the last one about it. The lock taken by preclose stays held;
// `closing` tells the GUI thread not to wait for it.
int on_close(void* handle, void* device) {
  DisplayImage* image = image_find(handle, device);
  if (image == nullptr) return 0;
  // First of all: a GUI thread waiting for the lock, which this thread now
  // holds for good, gives up at once and goes on serving its messages.
  image->closing = 1;
  if (window_is_foreground(image)) SetForegroundWindow(g_console_window);
  image_unlink(image);
  post_image_message(IMAGE_MSG_CLOSE, image);
  return 0;
}

int on_size(void* handle, void* device, int32_t width, int32_t height, int32_t raster, uint32_t format,
            uint8_t* bitmap) {
  DisplayImage* image = image_find(handle, device);
  if (image == nullptr) return 0;
  image_setup_bitmap(image, width, height, raster, format, bitmap);
  // The page's copy is made ready while the interpreter renders it.
  if (image->kept_pages != nullptr) kept_pages_expect(image->kept_pages, page_of_record(image));
  image_lock_release(image);
  post_image_message(IMAGE_MSG_SIZE, image);
  return 0;
}

// At most one sync message is queued per record; the GUI thread clears the
// flag when it starts serving it.
int on_sync(void* handle, void* device) {
  DisplayImage* image = image_find(handle, device);
  if (image == nullptr || image->pending_sync) return 0;
  image->pending_sync = 1;
  post_image_message(IMAGE_MSG_SYNC, image);
  return 0;
}

// The one moment the page is known complete and unchanged: the interpreter
// draws the next page only after this call returns, so the copy is made
// before the GUI thread hears of the page.
int on_page(void* handle, void* device) {
  DisplayImage* image = image_find(handle, device);
  if (image == nullptr) return 0;
  // The interpreter's thread writes the bitmap fields itself, at size calls,
  // so it reads them here without the image lock.
  if (image->kept_pages != nullptr) kept_pages_keep(image->kept_pages, page_of_record(image));
  post_image_message(IMAGE_MSG_PAGE, image);
  return 0;
}

// A queued sync repaints anyway, and a pending update means the repaint timer
// already runs, so only the first update after a sync or page posts.
int on_update(void* handle, void* device) {
  DisplayImage* image = image_find(handle, device);
  if (image == nullptr || image->pending_update || image->pending_sync) return 0;
  image->pending_update = 1;
  post_image_message(IMAGE_MSG_UPDATE, image);
  return 0;
}

int on_separation(void* handle, void* device, int component, const char* name, uint16_t cyan,
                  uint16_t magenta, uint16_t yellow, uint16_t black) {
  DisplayImage* image = image_find(handle, device);
  if (image != nullptr) image_set_separation(image, component, name, cyan, magenta, yellow, black);
  return 0;
}

}  // namespace

void display_callbacks_connect(uint32_t gui_thread_id, uintptr_t open_key, HWND console_window,
                               int32_t keep_pages) {
  g_message_thread_id = gui_thread_id;
  g_open_key = open_key;
  g_console_window = console_window;
  g_keep_pages = keep_pages;
}

DisplayCallbackTable g_display_callbacks = {
    DISPLAY_TABLE_SIZE, DISPLAY_VERSION_MAJOR, DISPLAY_VERSION_MINOR, 0,
    on_open,  on_preclose,  on_close,  on_preclose, on_size,      on_sync,
    on_page,  on_update,    nullptr,   nullptr,     on_separation, nullptr,
    nullptr,
};

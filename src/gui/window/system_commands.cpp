#include "gui/window/system_commands.h"

#include "gui/view/coverage_window_win.h"
#include "gui/view/view_menu_win.h"
#include "gui/window/image_window.h"
#include "image/image_lock.h"
#include "render/bitmap_setup.h"
#include "render/clipboard.h"
#include "render/clipboard_win.h"

namespace {

const char COPY_FAILED_TEXT[] = "Not enough memory to Copy to Clipboard";
const char COPY_FAILED_CAPTION[] = "Tavrel Image";

// Another program may hold the clipboard for a moment: a clipboard manager,
// or a remote desktop's clipboard bridge, opens it to read each new copy as
// soon as it is placed. Giving up at once would lose the user's copy; a few
// tries a few milliseconds apart keep the GUI thread's wait short.
constexpr int32_t CLIPBOARD_OPEN_ATTEMPTS = 5;
constexpr DWORD CLIPBOARD_RETRY_MS = 10;

bool open_clipboard_retrying(HWND hwnd, OpenClipboardFunction open_clipboard) {
  for (int32_t attempt = 1; !open_clipboard(hwnd); ++attempt) {
    if (attempt == CLIPBOARD_OPEN_ATTEMPTS) return false;
    Sleep(CLIPBOARD_RETRY_MS);
  }
  return true;
}

// Whatever the clipboard cannot be given or does not take stays ours to free.
void place_on_clipboard(HWND hwnd, const Page& page, HGLOBAL block,
                        OpenClipboardFunction open_clipboard) {
  if (!open_clipboard_retrying(hwnd, open_clipboard)) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_DIB, block)) GlobalFree(block);
  HPALETTE palette = page_copy_palette(page);
  if (palette && !SetClipboardData(CF_PALETTE, palette)) DeleteObject(palette);
  CloseClipboard();
}

}  // namespace

void copy_to_clipboard(HWND hwnd, DisplayImage* image, ImageView* view,
                       OpenClipboardFunction open_clipboard) {
  if (!image_lock_take_for_reading(image)) return;
  view_follow_page(view, image);
  const Page& page = view->page;
  ClipboardLayout layout;
  if (!clipboard_layout(page, convert_best_level(), &layout)) {
    image_lock_release(image);
    return;
  }
  HGLOBAL block = page_copy_dib(page, layout);
  if (!block) {
    // No lock may be held while the box runs its modal loop.
    image_lock_release(image);
    MessageBoxA(hwnd, COPY_FAILED_TEXT, COPY_FAILED_CAPTION, MB_ICONWARNING);
    return;
  }
  place_on_clipboard(hwnd, page, block, open_clipboard);
  image_lock_release(image);
}

// Both act on the page shown, so a kept page's inks are its own.
void toggle_gray_view(HWND hwnd, DisplayImage* image, ImageView* view) {
  int32_t* gray = view_gray(image, view);
  *gray = !*gray;
  menu_check(GetSystemMenu(hwnd, FALSE), MENU_SHOW_AS_GRAY, *gray);
  image_redraw(hwnd);
}

void toggle_separation(HWND hwnd, DisplayImage* image, ImageView* view, int32_t index) {
  Separation* separations = view_separations(image, view);
  Separation* separation = &separations[index];
  separation->visible = !separation->visible;
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  menu_check(menu, MENU_SEPARATION_FIRST + index, separation->visible);
  image_update_gray_item(separations, menu);
  image_redraw(hwnd);
}

LRESULT on_syscommand(HWND hwnd, DisplayImage* image, ImageView* view, WPARAM wparam,
                      LPARAM lparam) {
  const uint32_t command = static_cast<uint32_t>(wparam & 0xFFFF);
  if (command == MENU_COPY_CLIPBOARD) {
    copy_to_clipboard(hwnd, image, view, OpenClipboard);
    return 0;
  }
  if (command == MENU_SHOW_AS_GRAY) {
    toggle_gray_view(hwnd, image, view);
  } else if (command >= MENU_SEPARATION_FIRST && command < MENU_SEPARATION_FIRST + SEPARATION_COUNT) {
    toggle_separation(hwnd, image, view, static_cast<int32_t>(command - MENU_SEPARATION_FIRST));
    coverage_window_inks_changed(view);
  }
  return DefWindowProcA(hwnd, WM_SYSCOMMAND, wparam, lparam);
}

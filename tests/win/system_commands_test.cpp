#include "gui/window/system_commands.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "gui/view/view_menu.h"
#include "image/format_word.h"
#include "interp/image_registry.h"
#include "render/bitmap_setup_win.h"
#include "support/win/clipboard_reader.h"
#include "support/win/gui_harness.h"
#include "support/win/program_windows.h"
#include "support/win/settings_key.h"
#include "support/win/system_menu.h"
#include "support/win/window_pixels.h"

namespace {

int g_device;

constexpr int32_t WIDTH = 6;
constexpr int32_t HEIGHT = 4;
// Far longer than any copy of a page this small takes.
constexpr UINT COPY_ANSWER_MS = 10000;
constexpr char START_PLACEMENT[] = "40 40 500 400";

class SystemCommands : public GuiRecordTest {
 protected:
  // Under openbox a window restored without a remembered placement is moved
  // by the window manager some time later, and Wine then gives it a new
  // window surface on the GUI thread. A capture on the test's thread at that
  // moment reads the old surface by the new size and faults, or reads the
  // new one before it is painted; Windows has no such race. With a
  // remembered placement the window stays where the program puts it.
  void SetUp() override {
    GuiRecordTest::SetUp();
    ASSERT_TRUE(settings_key_plant("Image", REG_SZ, START_PLACEMENT, sizeof START_PLACEMENT));
  }
  void TearDown() override {
    GuiRecordTest::TearDown();
    for (uint8_t* bitmap : bitmaps_) free(bitmap);
    clear_clipboard(nullptr);
  }
  // A window whose record holds a bitmap of `format`, as after its size call;
  // without `has_bitmap` the size call gave a null bitmap.
  DisplayImage* open_page(uint32_t format, bool has_bitmap = true) {
    DisplayImage* image = open_record(&g_device);
    uint8_t* bitmap = has_bitmap ? static_cast<uint8_t*>(calloc(HEIGHT, 64)) : nullptr;
    bitmaps_.push_back(bitmap);
    EXPECT_EQ(image_setup_bitmap(image, WIDTH, HEIGHT, 64, format, bitmap), 0);
    if ((format & FMT_COLOR_MASK) == FMT_SEPARATION) {
      image_set_separation(image, 0, "Cyan", 65535, 0, 0, 0);
      image_set_separation(image, 2, "Spot Orange", 0, 30000, 65535, 0);
    }
    handle(IMAGE_MSG_SIZE, image);
    return image;
  }
  std::vector<uint8_t*> bitmaps_;
};

LRESULT command(HWND hwnd, UINT command) { return SendMessageA(hwnd, WM_SYSCOMMAND, command, 0); }

bool checked(HWND hwnd, UINT command) { return system_menu_item(hwnd, command).checked; }
bool gray_item_grayed(HWND hwnd) { return system_menu_item(hwnd, MENU_SHOW_AS_GRAY).grayed; }

TEST_F(SystemCommands, ShowAsGrayTogglesTheGreyViewAndItsCheckMark) {
  DisplayImage* image = open_page(FMT_CMYK | FMT_DEPTH_8);
  EXPECT_FALSE(checked(image->hwnd, MENU_SHOW_AS_GRAY));
  command(image->hwnd, MENU_SHOW_AS_GRAY);
  EXPECT_EQ(image->show_as_gray, 1);
  EXPECT_TRUE(checked(image->hwnd, MENU_SHOW_AS_GRAY));
  command(image->hwnd, MENU_SHOW_AS_GRAY);
  EXPECT_EQ(image->show_as_gray, 0);
  EXPECT_FALSE(checked(image->hwnd, MENU_SHOW_AS_GRAY));
}

TEST_F(SystemCommands, HidingAllButOneSeparationEnablesTheGreyViewAndShowingOneGreysItAgain) {
  DisplayImage* image = open_page(FMT_CMYK | FMT_DEPTH_8);
  HWND hwnd = image->hwnd;
  ASSERT_TRUE(gray_item_grayed(hwnd));
  const struct {
    int32_t index;
    bool grayed_after;
  } hides[] = {{1, true}, {2, true}, {3, false}};
  for (const auto& hide : hides) {
    const UINT item = MENU_SEPARATION_FIRST + hide.index;
    command(hwnd, item);
    EXPECT_EQ(image->separations[hide.index].visible, 0) << hide.index;
    EXPECT_FALSE(checked(hwnd, item)) << hide.index;
    EXPECT_EQ(gray_item_grayed(hwnd), hide.grayed_after) << hide.index;
  }
  EXPECT_EQ(image->separations[0].visible, 1);
  EXPECT_TRUE(checked(hwnd, MENU_SEPARATION_FIRST));

  command(hwnd, MENU_SHOW_AS_GRAY);
  ASSERT_EQ(image->show_as_gray, 1);
  // Showing Black again: two are shown, the item is greyed out, and the grey
  // view keeps its flag and check mark for when it may be chosen again.
  command(hwnd, MENU_SEPARATION_FIRST + 3);
  EXPECT_EQ(image->separations[3].visible, 1);
  EXPECT_TRUE(checked(hwnd, MENU_SEPARATION_FIRST + 3));
  EXPECT_TRUE(gray_item_grayed(hwnd));
  EXPECT_EQ(image->show_as_gray, 1);
  EXPECT_TRUE(checked(hwnd, MENU_SHOW_AS_GRAY));
}

TEST_F(SystemCommands, SeparationsThatAreNotUsedDoNotCountForTheGreyView) {
  DisplayImage* image = open_page(FMT_SEPARATION | FMT_DEPTH_8);
  HWND hwnd = image->hwnd;
  EXPECT_TRUE(gray_item_grayed(hwnd));
  command(hwnd, MENU_SEPARATION_FIRST + 2);
  EXPECT_EQ(image->separations[2].visible, 0);
  EXPECT_FALSE(checked(hwnd, MENU_SEPARATION_FIRST + 2));
  // Only Cyan is used and shown; the six unused entries are visible too.
  EXPECT_FALSE(gray_item_grayed(hwnd));
  command(hwnd, MENU_SEPARATION_FIRST + 2);
  EXPECT_TRUE(checked(hwnd, MENU_SEPARATION_FIRST + 2));
  EXPECT_TRUE(gray_item_grayed(hwnd));
}

uint32_t corner_pixel(HWND hwnd) {
  const ClientPixels shot = capture_client(hwnd);
  return shot.width > 0 ? shot.at(0, 0) : 0xFFFFFFFF;
}

TEST_F(SystemCommands, TogglesPaintThePageAgainBeforeTheyReturn) {
  DisplayImage* image = open_page(FMT_CMYK | FMT_DEPTH_8);
  HWND hwnd = image->hwnd;
  for (int32_t i = 0; i < HEIGHT * 64; i += 4) image->image[i] = 255;
  command(hwnd, SC_RESTORE);
  ASSERT_TRUE(wait_until([&] { return !IsIconic(hwnd) && client_is_visible(hwnd); }));
  ASSERT_TRUE(window_settled(hwnd));
  ASSERT_TRUE(wait_until([&] { return corner_pixel(hwnd) == rgb_pixel(0, 255, 255); }));
  // Each capture follows its command at once: the command itself repainted.
  command(hwnd, MENU_SEPARATION_FIRST);
  EXPECT_EQ(corner_pixel(hwnd), rgb_pixel(255, 255, 255));
  command(hwnd, MENU_SEPARATION_FIRST);
  EXPECT_EQ(corner_pixel(hwnd), rgb_pixel(0, 255, 255));
  for (int32_t index : {1, 2, 3}) command(hwnd, MENU_SEPARATION_FIRST + index);
  command(hwnd, MENU_SHOW_AS_GRAY);
  EXPECT_EQ(corner_pixel(hwnd), rgb_pixel(0, 0, 0));
  command(hwnd, MENU_SHOW_AS_GRAY);
  EXPECT_EQ(corner_pixel(hwnd), rgb_pixel(0, 255, 255));
}

TEST_F(SystemCommands, CopyCommandPutsTheViewOnTheClipboardAndAnswersZero) {
  DisplayImage* image = open_page(FMT_CMYK | FMT_DEPTH_8);
  // Full cyan everywhere, shown as grey: a uniform grey of 0.
  for (int32_t i = 0; i < HEIGHT * 64; i += 4) image->image[i] = 255;
  for (int32_t index : {1, 2, 3}) command(image->hwnd, MENU_SEPARATION_FIRST + index);
  command(image->hwnd, MENU_SHOW_AS_GRAY);
  EXPECT_EQ(command(image->hwnd, MENU_COPY_CLIPBOARD), 0);
  const ClipboardCopy copy = read_clipboard(nullptr);
  ASSERT_TRUE(copy.has_dib);
  const BITMAPINFOHEADER header = clipboard_dib_header(copy);
  EXPECT_EQ(header.biBitCount, 24);
  EXPECT_EQ(header.biWidth, WIDTH);
  ASSERT_GE(copy.dib.size(), sizeof header + 3 * WIDTH);
  const uint8_t* first_row = copy.dib.data() + sizeof header;
  EXPECT_TRUE(std::all_of(first_row, first_row + 3 * WIDTH, [](uint8_t b) { return b == 0; }));
  EXPECT_FALSE(copy.has_palette);
}

// The clipboard's DIB block as it stands.
std::vector<uint8_t> clipboard_dib() {
  std::vector<uint8_t> bytes;
  if (!OpenClipboard(nullptr)) return bytes;
  if (HANDLE dib = GetClipboardData(CF_DIB)) {
    const uint8_t* block = static_cast<const uint8_t*>(GlobalLock(dib));
    bytes.assign(block, block + GlobalSize(dib));
    GlobalUnlock(dib);
  }
  CloseClipboard();
  return bytes;
}

// A zoom changes what the window shows, never what is copied: at every zoom
// the copy is the copy made at actual size, the whole page at its own
// resolution. The page's pixels all differ, so a scaled copy would too.
TEST_F(SystemCommands, CopyAtAnyZoomPlacesTheWholePageAtItsOwnResolution) {
  DisplayImage* image = open_page(FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST);
  for (int32_t i = 0; i < HEIGHT * 64; ++i) image->image[i] = static_cast<uint8_t>(i * 7 + 1);
  ASSERT_EQ(command(image->hwnd, MENU_COPY_CLIPBOARD), 0);
  const std::vector<uint8_t> actual_size = clipboard_dib();
  ASSERT_GE(actual_size.size(), sizeof(BITMAPINFOHEADER));
  BITMAPINFOHEADER header;
  memcpy(&header, actual_size.data(), sizeof header);
  EXPECT_EQ(header.biWidth, WIDTH);
  EXPECT_EQ(std::abs(header.biHeight), HEIGHT);
  struct Case {
    UINT zoom;
    const char* title;
  };
  const Case cases[] = {{MENU_ZOOM_OUT, "Tavrel Image (66.7%)"},
                        {MENU_ZOOM_OUT, "Tavrel Image (50%)"},
                        {MENU_FIT_PAGE, "Tavrel Image (Fit Page)"},
                        {MENU_FIT_WIDTH, "Tavrel Image (Fit Width)"},
                        {MENU_ACTUAL_SIZE, "Tavrel Image"},
                        {MENU_ZOOM_IN, "Tavrel Image (150%)"},
                        {MENU_ZOOM_IN, "Tavrel Image (200%)"}};
  for (const Case& c : cases) {
    command(image->hwnd, c.zoom);
    EXPECT_EQ(window_title(image->hwnd), c.title);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    ASSERT_EQ(command(image->hwnd, MENU_COPY_CLIPBOARD), 0);
    EXPECT_EQ(clipboard_dib(), actual_size) << c.title;
  }
}

TEST_F(SystemCommands, PaletteFormatsAlsoGetAClipboardPalette) {
  DisplayImage* image = open_page(FMT_NATIVE | FMT_DEPTH_8);
  EXPECT_EQ(command(image->hwnd, MENU_COPY_CLIPBOARD), 0);
  const ClipboardCopy copy = read_clipboard(nullptr);
  ASSERT_TRUE(copy.has_palette);
  EXPECT_EQ(copy.palette.size(), 96u);
}

// The copy runs on the GUI thread under the image lock, where a fault on a
// null bitmap could be swallowed and leave the lock taken for good: it must
// answer at once, place nothing and leave the lock free.
TEST_F(SystemCommands, CopyOfARecordWithoutABitmapPlacesNothingAndFreesTheLock) {
  DisplayImage* image = open_page(FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST, false);
  ASSERT_TRUE(open_clipboard_soon(nullptr));
  EmptyClipboard();
  CloseClipboard();
  DWORD_PTR result = 1;
  ASSERT_NE(SendMessageTimeoutA(image->hwnd, WM_SYSCOMMAND, MENU_COPY_CLIPBOARD, 0, SMTO_NORMAL,
                                COPY_ANSWER_MS, &result),
            0);
  EXPECT_EQ(result, 0u);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_PALETTE));
  ASSERT_EQ(WaitForSingleObject(image->mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  ReleaseMutex(image->mutex);
}

// The default window procedure announces each system command it carries out
// to the thread's CBT hooks; the hook keeps a list and stops the commands
// that would start moving or sizing the window with the window manager.
std::vector<WPARAM> g_default_commands;

LRESULT CALLBACK note_default_command(int code, WPARAM wparam, LPARAM lparam) {
  if (code != HCBT_SYSCOMMAND) return CallNextHookEx(nullptr, code, wparam, lparam);
  g_default_commands.push_back(wparam);
  const WPARAM kind = wparam & 0xFFF0;
  return kind == SC_MOVE || kind == SC_SIZE;
}

bool reached_default(WPARAM wparam) {
  return std::find(g_default_commands.begin(), g_default_commands.end(), wparam) !=
         g_default_commands.end();
}

TEST_F(SystemCommands, EveryCommandButCopyEndsInTheDefaultProcedure) {
  DisplayImage* image = open_page(FMT_CMYK | FMT_DEPTH_8);
  HWND hwnd = image->hwnd;
  HHOOK hook = SetWindowsHookExA(WH_CBT, note_default_command, nullptr, gui_harness_start());
  ASSERT_NE(hook, nullptr);
  const UINT passed_on[] = {MENU_SHOW_AS_GRAY, MENU_SEPARATION_FIRST + 1, SC_MOVE, SC_SIZE, SC_RESTORE};
  for (UINT item : passed_on) command(hwnd, item);
  command(hwnd, MENU_COPY_CLIPBOARD);
  for (UINT item : passed_on) EXPECT_TRUE(reached_default(item)) << std::hex << item;
  EXPECT_FALSE(reached_default(MENU_COPY_CLIPBOARD));
  EXPECT_TRUE(wait_until([&] { return !IsIconic(hwnd); }));

  command(hwnd, SC_MAXIMIZE);
  EXPECT_TRUE(wait_until([&] { return IsZoomed(hwnd) != 0; }));
  command(hwnd, SC_MINIMIZE);
  EXPECT_TRUE(wait_until([&] { return IsIconic(hwnd) != 0; }));
  command(hwnd, SC_CLOSE);
  EXPECT_TRUE(reached_default(SC_CLOSE));
  EXPECT_TRUE(wait_until([&] { return !IsWindow(hwnd); }));
  UnhookWindowsHookEx(hook);
}

}  // namespace

/*
 * Tests copying a page to the clipboard by reading back what copy_to_clipboard left there: the
 * DIB's header, colour table, palette and pixels, or the earlier text when nothing should be
 * copied. A page is encoded from a known colour pattern, copied, and checked pixel by pixel
 * against the same pattern or against a painted page. Other tests provoke failure, with an
 * impossible allocation or a clipboard held open by a second thread, and check what is given back.
 * The copy takes its clipboard-opening function as an argument, which lets one test observe a
 * refused attempt.
 */
#include <windows.h>

#include <gtest/gtest.h>
#include <psapi.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gui/window/system_commands.h"
#include "image/format_word.h"
#include "interp/image_registry.h"
#include "picture.h"
#include "render/bitmap_setup.h"
#include "render/bitmap_setup_win.h"
#include "render/draw_win.h"
#include "support/format_cases.h"
#include "support/format_colours.h"
#include "support/sized_record.h"
#include "support/win/clipboard_reader.h"
#include "support/win/gdi_objects.h"
#include "support/win/gdi_record.h"
#include "support/win/gui_harness.h"
#include "support/win/paint_target.h"
#include "support/win/record_paint.h"
#include "support/win/standin_record.h"

namespace {

const char OWNER_CLASS[] = "ClipboardTestOwner";
const char BOX_CAPTION[] = "Tavrel Image";
const char BOX_TEXT[] = "Not enough memory to Copy to Clipboard";
constexpr DWORD POLL_MS = 10;

struct Rgb {
  uint8_t red, green, blue;
};

bool operator==(const Rgb& a, const Rgb& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Colours that every format of its kind holds exactly: the corners of the
// colour cube, or black and white for the two-level and grey formats.
std::vector<Rgb> exact_colours(uint32_t format) {
  const uint32_t kind = format & FMT_COLOR_MASK;
  const uint32_t depth = format & FMT_DEPTH_MASK;
  if (kind == FMT_GRAY || (kind == FMT_NATIVE && depth == FMT_DEPTH_1)) {
    return {{0, 0, 0}, {255, 255, 255}};
  }
  std::vector<Rgb> colours;
  // The bits of `corner` choose red, green and blue: 5 is binary 101, which gives red 255, green 0
  // and blue 255, or magenta.
  for (int32_t corner = 0; corner < 8; corner++) {
    colours.push_back({static_cast<uint8_t>(corner & 4 ? 255 : 0), static_cast<uint8_t>(corner & 2 ? 255 : 0),
                       static_cast<uint8_t>(corner & 1 ? 255 : 0)});
  }
  return colours;
}

Rgb picture_colour(const std::vector<Rgb>& colours, int32_t x, int32_t y) {
  // The factor 3 shifts the pattern from row to row, so misplaced rows show: with eight colours
  // (2, 0) takes colour 2 and (2, 1) takes colour 5; with two colours the result is a
  // chequerboard.
  return colours[(x + 3 * y) % colours.size()];
}

// A page laid out by the stand-in's own encoder, at the end of readable
// memory, and the record a size call (and separation calls) would leave.
struct Page {
  SizedRecord record;
  std::vector<Rgb> colours;
};

Page new_page(uint32_t format, int32_t width, int32_t height, int32_t pad) {
  Page page = {};
  page.colours = exact_colours(format);
  Picture picture = {};
  EXPECT_EQ(picture_allocate(&picture, width, height, PICTURE_RGB, 3, 0), 0);
  for (int32_t y = 0; y < height; y++) {
    for (int32_t x = 0; x < width; x++) {
      uint16_t* sample = const_cast<uint16_t*>(picture_pixel(&picture, x, y));
      const Rgb colour = picture_colour(page.colours, x, y);
      // Picture samples have 16 bits; 257 spreads eight bits over the full range, 0 to 0 and 255
      // to 65535.
      sample[0] = static_cast<uint16_t>(colour.red * 257);
      sample[1] = static_cast<uint16_t>(colour.green * 257);
      sample[2] = static_cast<uint16_t>(colour.blue * 257);
    }
  }
  page.record = standin_record_new(&picture, format, pad);
  EXPECT_TRUE(page_has_rows(page_of_record(page.record.image))) << std::hex << format;
  picture_free(&picture);
  return page;
}

void free_page(Page* page) { gdi_sized_record_free(&page->record); }

// The image lock is free again when another thread can take it at once.
bool lock_is_free(DisplayImage* image) {
  bool taken = false;
  // A Win32 mutex can be taken again by the thread that already holds it, so a wait on the calling
  // thread would succeed even with the lock left held.
  std::thread other([&] {
    taken = WaitForSingleObject(image->mutex, 0) == WAIT_OBJECT_0;
    if (taken) ReleaseMutex(image->mutex);
  });
  other.join();
  return taken;
}

void put_text_on_clipboard(HWND owner, const char* text) {
  ASSERT_TRUE(open_clipboard_soon(owner));
  EmptyClipboard();
  // SetClipboardData needs a movable block, and CF_TEXT a terminating NUL, hence the extra byte.
  // The system owns the block once it accepts it, so it is not freed here.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
  strcpy(static_cast<char*>(GlobalLock(block)), text);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

// The message box of a failed copy: found from a second thread while the
// copy's thread sits in the box's modal loop, and dismissed with OK.
class BoxWatcher {
 public:
  BoxWatcher() : thread_([this] { watch(); }) {}
  ~BoxWatcher() { stop(); }
  // Joining makes text_ and owner_, which have no lock of their own, ready to read. A second call,
  // as from the destructor, finds nothing to join.
  void stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool seen() const { return seen_; }
  std::string text() const { return text_; }
  HWND owner() const { return owner_; }

 private:
  static BOOL CALLBACK collect_text(HWND child, LPARAM context) {
    char text[256] = "";
    GetWindowTextA(child, text, sizeof text);
    if (strcmp(text, BOX_TEXT) == 0) *reinterpret_cast<std::string*>(context) = text;
    return TRUE;
  }
  void watch() {
    while (!done_) {
      HWND box = FindWindowA("#32770", BOX_CAPTION);
      DWORD process = 0;
      if (box) GetWindowThreadProcessId(box, &process);
      // Another process may show a box with the same caption; only one of this process counts.
      if (box && process == GetCurrentProcessId()) {
        // Text and owner are read before OK is posted, because the box and its children are gone
        // once it is handled.
        EnumChildWindows(box, collect_text, reinterpret_cast<LPARAM>(&text_));
        owner_ = GetWindow(box, GW_OWNER);
        seen_ = true;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(POLL_MS);
    }
  }
  std::atomic<bool> done_{false};
  std::atomic<bool> seen_{false};
  std::string text_;
  HWND owner_ = nullptr;
  // Declared last, and so constructed last: the thread starts using the members above at once.
  std::thread thread_;
};

// Gives each test a hidden top-level window as clipboard owner. The window class is registered
// once for the suite; the window is made anew per test, and the clipboard is cleared before its
// owner is destroyed.
class Clipboard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = OWNER_CLASS;
    RegisterClassA(&window_class);
  }
  void SetUp() override {
    owner_ = CreateWindowExA(0, OWNER_CLASS, "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    clear_clipboard(owner_);
    DestroyWindow(owner_);
  }
  HWND owner_ = nullptr;
  // The view of a window that shows the records copied.
  ImageView view_ = {};
};

// The colour of pixel x in a row of a DIB of `bits` bits, through its table.
Rgb dib_pixel(const uint8_t* row, int32_t x, int32_t bits, const RGBQUAD* table) {
  if (bits == 24) return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
  const int32_t bit = x * bits;
  // Pixels are packed from the high bits down. At 4 bits pixel 3 starts at bit 12: byte 1, shift 8
  // - 4 - 4 = 0, mask 15, so the low half of the byte.
  const int32_t index = row[bit / 8] >> (8 - bits - bit % 8) & ((1 << bits) - 1);
  return {table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue};
}

// Checks a copy against the page in two layers: pixel colours against the pattern the page was
// made from, and, for formats copied directly, row bytes against the record's memory. The ASSERTs
// on presence and size come first, since the checks after them read the block by computed offsets.
void expect_copy_shows_page(const ClipboardCopy& copy, const Page& page, const FormatCase& c) {
  const DisplayImage* image = page.record.image;
  const int32_t width = image->header.biWidth;
  const int32_t height = image->header.biHeight;
  const int32_t bits = c.clipboard_direct ? c.bit_count : 24;
  const int32_t colours = c.clipboard_direct ? c.color_count : 0;
  const size_t row_size = static_cast<size_t>(word_row_bytes(bits, width));
  // The pixel rows follow the 40-byte header and four bytes per table entry: 256 colours put them
  // at 40 + 1024 = 1064, no table at 40.
  const size_t rows_at = 40 + 4 * static_cast<size_t>(colours);
  ASSERT_TRUE(copy.has_dib);
  ASSERT_GE(copy.dib.size(), rows_at + row_size * height);

  const BITMAPINFOHEADER header = clipboard_dib_header(copy);
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, width);
  EXPECT_EQ(header.biHeight, height);
  EXPECT_EQ(header.biPlanes, 1);
  EXPECT_EQ(header.biBitCount, bits);
  EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_EQ(header.biSizeImage, 0u);
  EXPECT_EQ(header.biXPelsPerMeter, 0);
  EXPECT_EQ(header.biYPelsPerMeter, 0);
  EXPECT_EQ(header.biClrUsed, static_cast<DWORD>(colours));
  EXPECT_EQ(header.biClrImportant, static_cast<DWORD>(colours));

  const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(copy.dib.data() + 40);
  for (int32_t i = 0; i < colours; i++) {
    const uint32_t colour = static_cast<uint32_t>(table[i].rgbRed) << 16 | table[i].rgbGreen << 8 | table[i].rgbBlue;
    EXPECT_EQ(colour, rule_palette_colour(c.word, i)) << std::hex << c.word << std::dec << " " << i;
    EXPECT_EQ(table[i].rgbReserved, 0) << i;
  }
  EXPECT_EQ(copy.has_palette, colours > 0);
  ASSERT_EQ(copy.palette.size(), static_cast<size_t>(colours));
  for (int32_t i = 0; i < colours; i++) {
    EXPECT_EQ(copy.palette[i].peRed, table[i].rgbRed) << i;
    EXPECT_EQ(copy.palette[i].peGreen, table[i].rgbGreen) << i;
    EXPECT_EQ(copy.palette[i].peBlue, table[i].rgbBlue) << i;
  }

  // Converted rows share no bytes with the record, so 0 here reduces the memcmp below to an empty
  // comparison.
  const size_t stored = c.clipboard_direct ? static_cast<size_t>(image->raster) : 0;
  for (int32_t r = 0; r < height; r++) {
    const uint8_t* row = copy.dib.data() + rows_at + r * row_size;
    const int32_t y = height - 1 - r;  // rows run bottom-up
    for (int32_t x = 0; x < width; x++) {
      const Rgb expected = picture_colour(page.colours, x, y);
      EXPECT_TRUE(dib_pixel(row, x, bits, table) == expected)
          << std::hex << c.word << std::dec << " width " << width << " x " << x << " y " << y;
    }
    // Direct rows are the interpreter's bytes, as far as its rows reach.
    const size_t copied = stored < row_size ? stored : row_size;
    const uint8_t* source = image->image + static_cast<size_t>(r) * image->raster;
    EXPECT_EQ(memcmp(row, source, copied), 0) << std::hex << c.word << std::dec << " row " << r;
    // Everything after this offset must be zero. Seven 24-bit pixels take 21 bytes of a 24-byte
    // DIB row, which leaves bytes 21 to 23 to check.
    const size_t pixel_end = c.clipboard_direct ? copied : 3 * static_cast<size_t>(width);
    for (size_t i = pixel_end; i < row_size; i++) {
      EXPECT_EQ(row[i], 0) << std::hex << c.word << std::dec << " row " << r << " byte " << i;
    }
  }
}

// The widths reach pixels that do not fill a byte or a four-byte row: 33 one-bit pixels need five
// bytes of an eight-byte DIB row. The padding varies the length of the record's rows independently
// of the DIB's.
TEST_F(Clipboard, EveryFormatReadsBackWithItsHeaderColourTablePaletteAndPixels) {
  for (const FormatCase& c : supported_format_cases()) {
    for (int32_t width : {1, 7, 33}) {
      for (int32_t pad : {0, 5}) {
        Page page = new_page(c.word, width, 3, pad);
        copy_to_clipboard(owner_, page.record.image, &view_, OpenClipboard);
        expect_copy_shows_page(read_clipboard(owner_), page, c);
        EXPECT_TRUE(lock_is_free(page.record.image));
        free_page(&page);
      }
    }
  }
}

TEST_F(Clipboard, RecordWithNothingToShowCopiesNothingAndShowsNoMessage) {
  DisplayImage* image = gdi_record_new();
  uint8_t bitmap[64] = {};
  const struct {
    int32_t width, height, raster;
    uint32_t format;
    uint8_t* bitmap;
  } refused[] = {
      {4, 2, 32, refused_format_words().front(), bitmap},
      {4, 2, 32, refused_format_words().back(), bitmap},
      {4, 2, 8, FMT_RGB | FMT_DEPTH_8, bitmap},  // rows too short for the format
      {4, 2, 32, FMT_RGB | FMT_DEPTH_8, nullptr},  // a size call without a bitmap
  };
  for (const auto& r : refused) {
    // The text is a marker: it would be lost if the copy emptied the clipboard before finding that
    // there is nothing to show.
    put_text_on_clipboard(owner_, "before");
    image_setup_bitmap(image, r.width, r.height, r.raster, r.format, r.bitmap);
    BoxWatcher watcher;
    copy_to_clipboard(owner_, image, &view_, OpenClipboard);
    // Had a box appeared, the copy could not have returned until the watcher dismissed it, so
    // stopping the watcher now misses nothing.
    watcher.stop();
    EXPECT_FALSE(watcher.seen()) << std::hex << r.format;
    const ClipboardCopy copy = read_clipboard(owner_);
    EXPECT_FALSE(copy.has_dib) << std::hex << r.format;
    EXPECT_EQ(copy.text, "before") << std::hex << r.format;
    EXPECT_TRUE(lock_is_free(image));
  }
  gdi_record_free(image);
}

// The pixels (0xRRGGBB) that painting puts on the screen for the whole page.
std::vector<uint32_t> painted_page(DisplayImage* image) {
  PaintTarget target = paint_target_new(image->header.biWidth, image->header.biHeight, 0);
  record_draw(image, record_target(image, target.dc, draw_screen_of(target.dc)), 0, 0, target.width,
              target.height, 0, 0);
  std::vector<uint32_t> page;
  for (int32_t y = 0; y < target.height; y++) {
    for (int32_t x = 0; x < target.width; x++) page.push_back(paint_target_pixel(target, x, y));
  }
  paint_target_free(&target);
  return page;
}

TEST_F(Clipboard, GreyViewAndHiddenSeparationsAppearInTheCopyAsOnScreen) {
  struct View {
    uint32_t format;
    int32_t visible[4];
    int32_t show_as_gray;
  };
  const View views[] = {
      {FMT_CMYK | FMT_DEPTH_8, {1, 0, 0, 0}, 1}, {FMT_CMYK | FMT_DEPTH_8, {1, 0, 0, 0}, 0},
      {FMT_CMYK | FMT_DEPTH_8, {0, 1, 0, 1}, 1}, {FMT_CMYK | FMT_DEPTH_1, {0, 0, 1, 0}, 1},
      {FMT_SEPARATION | FMT_DEPTH_8, {0, 1, 0, 0}, 1}, {FMT_SEPARATION | FMT_DEPTH_8, {1, 1, 0, 1}, 0},
  };
  for (const View& view : views) {
    Page page = new_page(view.format, 7, 5, 0);
    // The view is changed after encoding: the page's bytes hold full colour, and just the way they
    // are shown differs.
    for (int32_t j = 0; j < 4; j++) page.record.image->separations[j].visible = view.visible[j];
    page.record.image->show_as_gray = view.show_as_gray;
    copy_to_clipboard(owner_, page.record.image, &view_, OpenClipboard);
    const ClipboardCopy copy = read_clipboard(owner_);
    const std::vector<uint32_t> screen = painted_page(page.record.image);
    ASSERT_TRUE(copy.has_dib);
    // Grey is expected when exactly one separation is visible: {0, 1, 0, 1} has show_as_gray set
    // but sums to 2, so it is compared with the screen alone.
    const bool grey_view =
        view.show_as_gray && view.visible[0] + view.visible[1] + view.visible[2] + view.visible[3] == 1;
    const size_t row_size = static_cast<size_t>(word_row_bytes(24, 7));
    bool differs_from_full_colour = false;
    for (int32_t y = 0; y < 5; y++) {
      const uint8_t* row = copy.dib.data() + 40 + (4 - y) * row_size;
      for (int32_t x = 0; x < 7; x++) {
        const Rgb pixel = dib_pixel(row, x, 24, nullptr);
        const uint32_t colour = static_cast<uint32_t>(pixel.red << 16 | pixel.green << 8 | pixel.blue);
        EXPECT_EQ(colour, screen[y * 7 + x]) << std::hex << view.format << " x " << x << " y " << y;
        if (!(pixel == picture_colour(page.colours, x, y))) differs_from_full_colour = true;
        if (grey_view) {
          EXPECT_TRUE(pixel.red == pixel.green && pixel.green == pixel.blue) << x << " " << y;
        }
      }
    }
    // Without this the test would pass if both copy and painting ignored the view.
    EXPECT_TRUE(differs_from_full_colour) << std::hex << view.format;
    free_page(&page);
  }
}

TEST_F(Clipboard, BlockTooBigToAllocateShowsTheMessageAndLeavesTheClipboardAlone) {
  // Rows of 2.1 GB, 2^31 - 1 of them: no process gets a block of that size.
  const int32_t width = 700000000;
  const int32_t height = INT32_MAX;
  // A record without a bitmap would copy nothing and show no box, so the address must not be null;
  // the allocation has to fail before any pixel is read, so one byte is enough.
  uint8_t never_read = 0;
  DisplayImage* image = gdi_record_new();
  ASSERT_EQ(image_setup_bitmap(image, width, height, 3 * width, FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST,
                               &never_read),
            0);
  put_text_on_clipboard(owner_, "before");
  BoxWatcher watcher;
  copy_to_clipboard(owner_, image, &view_, OpenClipboard);
  watcher.stop();
  EXPECT_TRUE(watcher.seen());
  EXPECT_EQ(watcher.text(), BOX_TEXT);
  EXPECT_EQ(watcher.owner(), owner_);
  EXPECT_TRUE(lock_is_free(image));
  const ClipboardCopy copy = read_clipboard(owner_);
  EXPECT_FALSE(copy.has_dib);
  EXPECT_EQ(copy.text, "before");
  gdi_record_free(image);
}

size_t committed_bytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PagefileUsage;
}

// Each copy puts a new palette on the clipboard, and the system deletes the old one when the
// clipboard is emptied. Five copies therefore add one GDI object, not five, and the final
// EmptyClipboard brings the count back to the start.
TEST_F(Clipboard, EachCopyReplacesTheClipboardsPaletteAndEmptyingItDeletesTheLast) {
  Page page = new_page(FMT_NATIVE | FMT_DEPTH_8, 9, 3, 0);
  const DWORD before = gdi_object_count();
  for (int32_t copy = 0; copy < 5; copy++)
    copy_to_clipboard(owner_, page.record.image, &view_, OpenClipboard);
  EXPECT_EQ(gdi_object_count(), before + 1);
  ASSERT_TRUE(open_clipboard_soon(owner_));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(gdi_object_count(), before);
  free_page(&page);
}

// Held by another thread until the copy has been refused once: the holder's
// thread lets go then, while the copy waits in its refused attempt, so the
// copy lands only if it tries again, however slow the machine is.
struct MomentaryHolder {
  // Both events are manual-reset and stay signalled, so a wait that begins after SetEvent returns
  // at once and the order of the two threads does not matter.
  HANDLE refused = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE let_go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int32_t> attempts{0};
  ~MomentaryHolder() {
    CloseHandle(refused);
    CloseHandle(let_go);
  }
};

// The opening function passed to the copy receives just a window, so it reaches the test's holder
// through this global, which must be set before the copy starts.
MomentaryHolder* g_holder = nullptr;

BOOL WINAPI open_clipboard_noting_refusal(HWND owner) {
  const BOOL opened = OpenClipboard(owner);
  // Only the first attempt, and only if refused, signals the holder and waits; later ones pass
  // straight through.
  if (g_holder->attempts++ == 0 && !opened) {
    SetEvent(g_holder->refused);
    WaitForSingleObject(g_holder->let_go, WAIT_LIMIT_MS);
  }
  return opened;
}

TEST_F(Clipboard, ClipboardHeldForAMomentTakesTheCopyOnceLetGo) {
  Page page = new_page(FMT_GRAY | FMT_DEPTH_8, 9, 3, 0);
  MomentaryHolder holder;
  HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  bool holding = false;
  // The holder opens the clipboard, reports through `held`, closes it on the first refusal and
  // then lets the waiting attempt return. That attempt still reports its refusal, so a second one
  // is needed.
  std::thread other([&] {
    holding = open_clipboard_soon(nullptr);
    SetEvent(held);
    if (!holding) return;
    WaitForSingleObject(holder.refused, WAIT_LIMIT_MS);
    CloseClipboard();
    SetEvent(holder.let_go);
  });
  WaitForSingleObject(held, WAIT_LIMIT_MS);
  g_holder = &holder;
  if (holding) copy_to_clipboard(owner_, page.record.image, &view_, open_clipboard_noting_refusal);
  // Frees the holder if no attempt was refused; otherwise the event is already set and this
  // changes nothing.
  SetEvent(holder.refused);
  other.join();
  CloseHandle(held);
  ASSERT_TRUE(holding);
  EXPECT_GE(holder.attempts, 2);
  const ClipboardCopy copy = read_clipboard(owner_);
  EXPECT_TRUE(copy.has_dib);
  EXPECT_EQ(clipboard_dib_header(copy).biWidth, 9);
  EXPECT_TRUE(copy.has_palette);
  EXPECT_TRUE(lock_is_free(page.record.image));
  free_page(&page);
}

TEST_F(Clipboard, ClipboardHeldLongerThanTheRetriesGetsNothingAndTheBlockIsFreed) {
  // 48 MB a copy: four lost blocks would show plainly in the committed memory.
  Page page = new_page(FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST, 4000, 4000, 0);
  put_text_on_clipboard(owner_, "held");
  HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    open_clipboard_soon(nullptr);
    SetEvent(opened);
    WaitForSingleObject(release, WAIT_LIMIT_MS);
    CloseClipboard();
  });
  ASSERT_EQ(WaitForSingleObject(opened, WAIT_LIMIT_MS), WAIT_OBJECT_0);
  // Measured around the four copies alone, after the first page is allocated and before the
  // second. One lost block is 4000 * 4000 * 3 = 48000000 bytes, the limit the growth must stay
  // below.
  const size_t before = committed_bytes();
  for (int32_t attempt = 0; attempt < 4; attempt++)
    copy_to_clipboard(owner_, page.record.image, &view_, OpenClipboard);
  const size_t after = committed_bytes();
  // A format with a colour table also needs a palette, which must not be left behind when the
  // clipboard cannot be opened.
  Page palette_page = new_page(FMT_GRAY | FMT_DEPTH_8, 9, 3, 0);
  const DWORD objects_before = gdi_object_count();
  copy_to_clipboard(owner_, palette_page.record.image, &view_, OpenClipboard);
  EXPECT_EQ(gdi_object_count(), objects_before);
  EXPECT_TRUE(lock_is_free(palette_page.record.image));
  free_page(&palette_page);
  SetEvent(release);
  holder.join();
  EXPECT_LT(after, before + 48u * 1000 * 1000);
  const ClipboardCopy copy = read_clipboard(owner_);
  EXPECT_FALSE(copy.has_dib);
  EXPECT_EQ(copy.text, "held");
  EXPECT_TRUE(lock_is_free(page.record.image));
  CloseHandle(opened);
  CloseHandle(release);
  free_page(&page);
}

}  // namespace

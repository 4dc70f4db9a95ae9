// Random size calls through the real set-up, each followed by painting
// random blocks into a memory device context and copying the page for the
// clipboard. Every bitmap ends at an inaccessible page, so a read past its
// last row ends the test; the GDI objects the process holds must be the same
// after the run as before it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "image/format_word.h"
#include "interp/image_registry.h"
#include "render/bitmap_setup.h"
#include "render/bitmap_setup_win.h"
#include "render/clipboard_win.h"
#include "render/draw_win.h"
#include "support/guarded_buffer.h"
#include "support/size_call_picker.h"
#include "support/win/gdi_objects.h"
#include "support/win/gdi_record.h"
#include "support/win/paint_target.h"
#include "support/win/record_paint.h"

namespace {

constexpr uint32_t SEED = 20261221;
constexpr int32_t INPUT_COUNT = 10000;
// Larger bitmaps are skipped, to keep the run to a few seconds; the program
// takes any size.
constexpr int64_t MAX_BITMAP_BYTES = 1 << 20;
constexpr int32_t TARGET_WIDTH = 320;
constexpr int32_t TARGET_HEIGHT = 240;
constexpr uint32_t BACKGROUND = 0x00ABCDEF;
constexpr int32_t BLOCKS_PER_PAGE = 3;

SizeCall g_current_call;

// A read past a bitmap ends the run at once with the size call that caused
// it; left alone, Wine's debugger would hold the process until the time-out.
LONG WINAPI report_fault(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD* record = exception->ExceptionRecord;
  fprintf(
      stderr, "fault 0x%lx at address %p during the size call of format 0x%x, %d x %d, raster %d\n",
      record->ExceptionCode,
      record->NumberParameters > 1 ? reinterpret_cast<void*>(record->ExceptionInformation[1])
                                   : nullptr,
      g_current_call.format, g_current_call.width, g_current_call.height, g_current_call.raster);
  fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

uint32_t pick_from_generator(void* source, uint32_t limit) {
  std::mt19937& generator = *static_cast<std::mt19937*>(source);
  return std::uniform_int_distribution<uint32_t>(0, limit)(generator);
}

int32_t pick_between(std::mt19937* generator, int32_t low, int32_t high) {
  return std::uniform_int_distribution<int32_t>(low, high)(*generator);
}

// True when no pixel differs from the colour the target was filled with.
bool target_is_clear(const PaintTarget& target) {
  GdiFlush();
  for (int32_t i = 0; i < target.width * target.height; ++i) {
    if ((target.pixels[i] & 0xFFFFFF) != BACKGROUND) return false;
  }
  return true;
}

void fill_random(GuardedBuffer* bitmap, std::mt19937* generator) {
  for (size_t i = 0; i < bitmap->size; ++i) bitmap->data[i] = static_cast<uint8_t>((*generator)());
}

// The separation callback's inks and the user's choice of what is shown.
void pick_separations(DisplayImage* image, std::mt19937* generator) {
  if ((image->format & FMT_COLOR_MASK) == FMT_SEPARATION) {
    const int32_t count = pick_between(generator, 0, SEPARATION_COUNT);
    for (int32_t index = 0; index < count; ++index) {
      image_set_separation(image, index, "Spot", static_cast<uint16_t>((*generator)()),
                           static_cast<uint16_t>((*generator)()),
                           static_cast<uint16_t>((*generator)()),
                           static_cast<uint16_t>((*generator)()));
    }
  }
  for (Separation& separation : image->separations) separation.visible = (*generator)() & 1;
  image->show_as_gray = (*generator)() & 1;
}

// A block inside the bitmap, painted somewhere in or partly out of the target.
void paint_random_block(DisplayImage* image, HDC dc, DrawScreen screen, std::mt19937* generator) {
  const int32_t width = image->header.biWidth;
  const int32_t height = image->header.biHeight;
  const int32_t src_x = pick_between(generator, 0, width - 1);
  const int32_t src_row = pick_between(generator, 0, height - 1);
  const int32_t block_width = pick_between(generator, 1, width - src_x);
  const int32_t block_height = pick_between(generator, 1, height - src_row);
  const int32_t dest_x = pick_between(generator, -TARGET_WIDTH / 2, TARGET_WIDTH);
  const int32_t dest_y = pick_between(generator, -TARGET_HEIGHT / 2, TARGET_HEIGHT);
  record_draw(image, record_target(image, dc, screen), dest_x, dest_y, block_width, block_height,
              src_x, src_row);
}

// A copy of a page with pixel columns carries the page's size; there is
// none of a page the set-up refused or of one without columns.
void copy_page(const DisplayImage* image, bool has_columns) {
  const Page page = page_of_record(image);
  ClipboardLayout layout;
  const bool laid_out = clipboard_layout(page, convert_best_level(), &layout);
  EXPECT_EQ(laid_out, has_columns);
  if (!laid_out) return;
  HGLOBAL block = page_copy_dib(page, layout);
  ASSERT_NE(block, nullptr);
  const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(block));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->biWidth, image->header.biWidth);
  EXPECT_EQ(header->biHeight, image->header.biHeight);
  GlobalUnlock(block);
  GlobalFree(block);
  HPALETTE palette = page_copy_palette(page);
  if (palette) DeleteObject(palette);
}

// The count the run below relies on sees an object come and go.
TEST(RandomBitmaps, TheGdiObjectCountFollowsAPaletteCreatedAndDeleted) {
  const DWORD before = gdi_object_count();
  LOGPALETTE description = {0x300, 1, {{1, 2, 3, 0}}};
  HPALETTE palette = CreatePalette(&description);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(gdi_object_count(), before + 1);
  DeleteObject(palette);
  EXPECT_EQ(gdi_object_count(), before);
}

struct RunCounts {
  int32_t tried;
  int32_t skipped;
  int32_t accepted;
  int32_t refused;
  int32_t blocks;
};

TEST(RandomBitmaps, AnySizeCallIsPaintedAndCopiedWithinItsBitmapWithoutLeakingGdiObjects) {
  SetUnhandledExceptionFilter(report_fault);
  std::mt19937 generator(SEED);
  PaintTarget target = paint_target_new(TARGET_WIDTH, TARGET_HEIGHT, BACKGROUND);
  ASSERT_NE(target.pixels, nullptr);
  DisplayImage* image = gdi_record_new();
  GuardedBuffer bitmap = guarded_buffer_new(0);
  RunCounts counts = {};
  const DWORD objects_before = gdi_object_count();
  for (; counts.tried < INPUT_COUNT; ++counts.tried) {
    const SizeCall call = pick_size_call(pick_from_generator, &generator);
    g_current_call = call;
    const int64_t bitmap_bytes =
        call.raster > 0 && call.height > 0 ? static_cast<int64_t>(call.raster) * call.height : 0;
    if (bitmap_bytes > MAX_BITMAP_BYTES) {
      ++counts.skipped;
      continue;
    }
    // The record moves to the new bitmap before the old one is released, as
    // when the interpreter reallocates its page.
    GuardedBuffer previous = bitmap;
    bitmap = guarded_buffer_new(static_cast<size_t>(bitmap_bytes));
    fill_random(&bitmap, &generator);
    const bool accepted = image_setup_bitmap(image, call.width, call.height, call.raster,
                                             call.format, bitmap.data) == 0;
    guarded_buffer_free(&previous);
    pick_separations(image, &generator);
    ++(accepted ? counts.accepted : counts.refused);
    if (accepted && call.width > 0 && call.height > 0) {
      // The blocks take turns at either kind of screen.
      for (int32_t i = 0; i < BLOCKS_PER_PAGE; ++i) {
        const DrawScreen screen = i % 2 == 0 ? DRAW_SCREEN_PALETTE : DRAW_SCREEN_BGRX;
        paint_random_block(image, target.dc, screen, &generator);
      }
      counts.blocks += BLOCKS_PER_PAGE;
    } else if (!accepted) {
      paint_target_fill(&target, BACKGROUND);
      record_draw(image, record_target(image, target.dc, draw_screen_of(target.dc)), 0, 0,
                  TARGET_WIDTH, TARGET_HEIGHT, 0, 0);
      ASSERT_TRUE(target_is_clear(target))
          << std::hex << call.format << std::dec << " " << call.width << "x" << call.height
          << " raster " << call.raster;
    }
    copy_page(image, accepted && call.width > 0);
    if (HasFatalFailure()) break;
  }
  gdi_record_free(image);
  const DWORD objects_after = gdi_object_count();
  guarded_buffer_free(&bitmap);
  paint_target_free(&target);

  printf(
      "random size calls: %d tried, %d skipped as too large, %d accepted, %d refused, %d blocks "
      "painted; GDI objects %lu before, %lu after\n",
      counts.tried, counts.skipped, counts.accepted, counts.refused, counts.blocks, objects_before,
      objects_after);
  EXPECT_EQ(counts.tried, INPUT_COUNT);
  EXPECT_GT(counts.accepted, INPUT_COUNT / 10);
  EXPECT_GT(counts.refused, INPUT_COUNT / 10);
  EXPECT_GT(objects_before, 0u);
  EXPECT_EQ(objects_after, objects_before);
}

}  // namespace

// The store of kept pages over records as a size call leaves them, in a
// temporary folder of the test's own, which it points TMP at so that the
// files it counts are the store's.
#include "render/kept_pages_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/format_word.h"
#include "render/bitmap_setup.h"
#include "support/sized_record.h"
#include "support/win/gui_harness.h"
#include "support/win/process.h"

namespace {

constexpr uint32_t RGB24 = FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t CMYK8 = FMT_CMYK | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;

class KeptPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = temp_path("kept_pages") + "\\";
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
    point_temp_at(folder_);
  }
  void TearDown() override {
    for (SizedRecord& record : records_) sized_record_free(&record);
    SetEnvironmentVariableA("TMP", nullptr);
    RemoveDirectoryA(folder_.c_str());
  }

  void point_temp_at(const std::string& folder) {
    ASSERT_TRUE(SetEnvironmentVariableA("TMP", folder.c_str()));
  }

  // The page of a new record of `format`, its bitmap's bytes different from
  // every other record's of the test.
  Page new_page(uint32_t format, int32_t width, int32_t height) {
    return page_of_record(new_record(format, width, height));
  }

  DisplayImage* new_record(uint32_t format, int32_t width, int32_t height) {
    records_.push_back(sized_record_new(format, width, height));
    SizedRecord& record = records_.back();
    for (size_t i = 0; i < record.bitmap.size; ++i) {
      record.bitmap.data[i] = static_cast<uint8_t>(record.bitmap.data[i] + records_.size());
    }
    return record.image;
  }

  // Shows kept page `number` and checks that it holds the record's rows and
  // layout as they were.
  void expect_shows(KeptPages* store, uint32_t number, const SizedRecord& record) {
    ShownPage shown = {};
    ASSERT_TRUE(kept_pages_show(store, number, &shown)) << "page " << number;
    const DisplayImage* image = record.image;
    EXPECT_EQ(shown.number, number);
    EXPECT_EQ(shown.layout.format, image->format);
    EXPECT_EQ(shown.layout.width, image->header.biWidth);
    EXPECT_EQ(shown.layout.height, image->header.biHeight);
    EXPECT_EQ(shown.layout.raster, image->raster);
    EXPECT_EQ(shown.layout.dib_row_bytes, image->bytes_per_row);
    EXPECT_EQ(memcmp(shown.layout.separations, image->separations, sizeof image->separations), 0);
    EXPECT_EQ(memcmp(shown.layout.bgrx_palette, image->bgrx_palette, sizeof image->bgrx_palette),
              0);
    EXPECT_EQ(memcmp(shown.page.rows, record.bitmap.data, record.bitmap.size), 0)
        << "page " << number;
    EXPECT_EQ(shown.page.separations, shown.layout.separations);
    EXPECT_EQ(shown.page.info.bit_count, image->header.biBitCount);
    shown_page_release(&shown);
    EXPECT_EQ(shown.page.rows, nullptr);
  }

  // Announces the page of `announced` as a size call does and waits until
  // its spare is ready, as it is after a page's rendering.
  ::testing::AssertionResult prepare(KeptPages* store, const Page& announced) {
    kept_pages_expect(store, announced);
    if (wait_until([&] { return kept_pages_ready(store); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no spare made ready";
  }

  std::string folder_;
  std::vector<SizedRecord> records_;
};

TEST_F(KeptPagesTest, KeepsEachPageOfDifferentFormatsAndSizesAsItWasCompleted) {
  KeptPages* store = kept_pages_new(10);
  ASSERT_NE(store, nullptr);
  kept_pages_keep(store, new_page(RGB24, 33, 7));
  kept_pages_keep(store, new_page(CMYK8, 5, 61));
  kept_pages_keep(store, new_page(FMT_GRAY | FMT_DEPTH_1, 17, 3));
  EXPECT_EQ(kept_pages_completed(store), 3u);
  EXPECT_EQ(count_files(folder_), 3);
  for (uint32_t number = 1; number <= 3; ++number) {
    expect_shows(store, number, records_[number - 1]);
  }
  EXPECT_EQ(kept_pages_before(store, 4), 3u);
  EXPECT_EQ(kept_pages_after(store, 1), 2u);
  kept_pages_free(store);
  EXPECT_EQ(count_files(folder_), 0);
}

TEST_F(KeptPagesTest, AtTheLimitTheOldestPageGoesFirstWithItsFile) {
  KeptPages* store = kept_pages_new(2);
  for (int32_t page = 0; page < 3; ++page) kept_pages_keep(store, new_page(RGB24, 9, 9 + page));
  EXPECT_EQ(kept_pages_completed(store), 3u);
  // The store's preparer closes the dropped page's file beside the page call.
  EXPECT_TRUE(wait_until([&] { return count_files(folder_) == 2; })) << count_files(folder_);
  ShownPage shown = {};
  EXPECT_FALSE(kept_pages_show(store, 1, &shown));
  EXPECT_EQ(kept_pages_before(store, 3), 2u);
  EXPECT_EQ(kept_pages_before(store, 2), 0u);
  expect_shows(store, 2, records_[1]);
  expect_shows(store, 3, records_[2]);
  kept_pages_free(store);
  EXPECT_EQ(count_files(folder_), 0);
}

// A shown page is the window's own: the store may drop it, and free itself,
// while the window still reads it.
TEST_F(KeptPagesTest, AShownPageStaysReadableAfterItIsDroppedUntilReleased) {
  KeptPages* store = kept_pages_new(1);
  kept_pages_keep(store, new_page(CMYK8, 20, 20));
  ShownPage shown = {};
  ASSERT_TRUE(kept_pages_show(store, 1, &shown));
  kept_pages_keep(store, new_page(CMYK8, 20, 20));
  kept_pages_free(store);
  EXPECT_EQ(memcmp(shown.page.rows, records_[0].bitmap.data, records_[0].bitmap.size), 0);
  shown_page_release(&shown);
  EXPECT_EQ(count_files(folder_), 0);
}

// No folder to write in: the page is counted and not kept, the record's
// bitmap and the pages kept before are as they were, and the next page is
// kept again once the folder is there.
TEST_F(KeptPagesTest, APageThatCannotBeKeptLeavesTheRecordAndTheEarlierPages) {
  KeptPages* store = kept_pages_new(10);
  kept_pages_keep(store, new_page(RGB24, 12, 12));
  const Page unkept = new_page(RGB24, 12, 12);
  const std::vector<uint8_t> bitmap(records_[1].bitmap.data,
                                    records_[1].bitmap.data + records_[1].bitmap.size);
  point_temp_at(folder_ + "missing\\");
  kept_pages_keep(store, unkept);
  EXPECT_EQ(kept_pages_completed(store), 2u);
  ShownPage shown = {};
  EXPECT_FALSE(kept_pages_show(store, 2, &shown));
  EXPECT_EQ(memcmp(records_[1].bitmap.data, bitmap.data(), bitmap.size()), 0);
  expect_shows(store, 1, records_[0]);
  point_temp_at(folder_);
  kept_pages_keep(store, new_page(RGB24, 12, 12));
  EXPECT_EQ(kept_pages_before(store, 4), 3u);
  EXPECT_EQ(kept_pages_before(store, 3), 1u);
  kept_pages_free(store);
}

TEST_F(KeptPagesTest, KeepsNothingAtALimitOfZeroAndNoPageWithoutRows) {
  EXPECT_EQ(kept_pages_new(0), nullptr);
  KeptPages* store = kept_pages_new(5);
  DisplayImage* unknown = new_record(RGB24, 4, 4);
  unknown->format = 0x7FFFFFFF;
  kept_pages_keep(store, page_of_record(unknown));
  EXPECT_EQ(kept_pages_completed(store), 1u);
  EXPECT_EQ(kept_pages_before(store, 2), 0u);
  EXPECT_EQ(count_files(folder_), 0);
  kept_pages_free(store);
}

// Whether its copy goes into a spare or is written, a page shows the same
// rows and layout; a spare of other bytes than the page's is left alone.
TEST_F(KeptPagesTest, APageCopiedIntoTheSpareOrWrittenShowsAsItWasCompleted) {
  struct Case {
    const char* name;
    int32_t announced_height;  // 0: no size call announced the page
    int32_t height;
    KeptCopy copy;
  };
  const Case cases[] = {
      {"announced", 40, 40, KEPT_COPY_SPARE},
      {"not announced", 0, 40, KEPT_COPY_WRITTEN},
      {"a smaller page announced", 39, 40, KEPT_COPY_WRITTEN},
      {"a larger page announced", 41, 40, KEPT_COPY_WRITTEN},
  };
  for (const Case& c : cases) {
    KeptPages* store = kept_pages_new(10);
    if (c.announced_height != 0) {
      ASSERT_TRUE(prepare(store, new_page(CMYK8, 37, c.announced_height))) << c.name;
    }
    EXPECT_EQ(kept_pages_keep(store, new_page(CMYK8, 37, c.height)), c.copy) << c.name;
    expect_shows(store, 1, records_.back());
    kept_pages_free(store);
    EXPECT_EQ(count_files(folder_), 0) << c.name;
  }
}

// Each page call of a job fills the spare made ready after the one before:
// no page shows another's rows, and one spare waits beside the pages kept.
TEST_F(KeptPagesTest, EachPageOfAJobFillsASpareOfItsOwn) {
  KeptPages* store = kept_pages_new(10);
  for (int32_t page = 0; page < 3; ++page) {
    ASSERT_TRUE(prepare(store, new_page(RGB24, 50, 30)));
    EXPECT_EQ(kept_pages_keep(store, new_page(RGB24, 50, 30)), KEPT_COPY_SPARE) << page;
  }
  ASSERT_TRUE(wait_until([&] { return kept_pages_ready(store); }));
  EXPECT_EQ(count_files(folder_), 3 + 1);
  for (uint32_t number = 1; number <= 3; ++number) {
    expect_shows(store, number, records_[2 * number - 1]);
  }
  kept_pages_free(store);
  EXPECT_EQ(count_files(folder_), 0);
}

// A new size gets a spare of its own in place of the old one, and a size
// call of a page without rows leaves none.
TEST_F(KeptPagesTest, TheSpareFollowsTheSizeAnnounced) {
  KeptPages* store = kept_pages_new(10);
  ASSERT_TRUE(prepare(store, new_page(RGB24, 64, 64)));
  EXPECT_EQ(count_files(folder_), 1);
  ASSERT_TRUE(prepare(store, new_page(RGB24, 20, 10)));
  EXPECT_EQ(count_files(folder_), 1);
  EXPECT_EQ(kept_pages_keep(store, new_page(RGB24, 20, 10)), KEPT_COPY_SPARE);
  expect_shows(store, 1, records_.back());
  ASSERT_TRUE(wait_until([&] { return kept_pages_ready(store); }));
  EXPECT_EQ(count_files(folder_), 1 + 1);
  DisplayImage* unknown = new_record(RGB24, 4, 4);
  unknown->format = 0x7FFFFFFF;
  kept_pages_expect(store, page_of_record(unknown));
  EXPECT_TRUE(wait_until([&] { return count_files(folder_) == 1; })) << count_files(folder_);
  EXPECT_FALSE(kept_pages_ready(store));
  kept_pages_free(store);
  EXPECT_EQ(count_files(folder_), 0);
}

// No folder to make the spare in: the page call finds none, cannot write the
// page either, and leaves the record and the page kept before as they were.
// The store's preparer reads the temporary folder only once a size is
// announced, so the test moves it before that.
TEST_F(KeptPagesTest, ASpareThatCannotBeMadeLeavesTheRecordAndTheEarlierPages) {
  KeptPages* store = kept_pages_new(10);
  EXPECT_EQ(kept_pages_keep(store, new_page(CMYK8, 12, 12)), KEPT_COPY_WRITTEN);
  point_temp_at(folder_ + "missing\\");
  const Page unkept = new_page(CMYK8, 12, 12);
  const std::vector<uint8_t> bitmap(records_[1].bitmap.data,
                                    records_[1].bitmap.data + records_[1].bitmap.size);
  kept_pages_expect(store, unkept);
  EXPECT_EQ(kept_pages_keep(store, unkept), KEPT_COPY_NONE);
  EXPECT_FALSE(kept_pages_ready(store));
  EXPECT_EQ(kept_pages_completed(store), 2u);
  EXPECT_EQ(memcmp(records_[1].bitmap.data, bitmap.data(), bitmap.size()), 0);
  expect_shows(store, 1, records_[0]);
  kept_pages_free(store);
  EXPECT_EQ(count_files(folder_), 0);
}

// Freed at any moment of its preparer's work, the store leaves no file: the
// spare being made, the spare ready, or the spare just filled and the next
// one on its way. A page of 16 MB keeps the preparer at work a while.
TEST_F(KeptPagesTest, FreeingTheStoreAtAnyMomentOfAPreparationLeavesNoFile) {
  enum Moment { JUST_ANNOUNCED, SPARE_READY, SPARE_FILLED };
  for (Moment moment : {JUST_ANNOUNCED, SPARE_READY, SPARE_FILLED}) {
    KeptPages* store = kept_pages_new(10);
    const Page page = new_page(CMYK8, 2000, 2000);
    kept_pages_expect(store, page);
    if (moment != JUST_ANNOUNCED) {
      ASSERT_TRUE(wait_until([&] { return kept_pages_ready(store); })) << moment;
    }
    if (moment == SPARE_FILLED) {
      EXPECT_EQ(kept_pages_keep(store, page), KEPT_COPY_SPARE);
    }
    kept_pages_free(store);
    EXPECT_EQ(count_files(folder_), 0) << moment;
  }
}

}  // namespace

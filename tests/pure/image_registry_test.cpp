/*
 * Tests the linked list of DisplayImage records that starts at g_image_list, and the separation
 * entries inside a record. Records enter at the head through image_new, are looked up by handle
 * and device together, and leave the list through image_unlink, which does not release them. The
 * list head is global, so the fixture clears it around each test and keeps its own list of what to
 * free.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/display_image.h"
#include "interp/image_registry.h"
#include "support/device_pairs.h"

namespace {

// Owns the records it creates. Teardown frees from created_ rather than by walking g_image_list,
// because a test may have unlinked records or reset the head, and those would be missed. The head
// is cleared afterwards so that no later test follows a freed pointer.
class ImageRegistry : public ::testing::Test {
 protected:
  void SetUp() override { g_image_list = nullptr; }
  void TearDown() override {
    for (DisplayImage* image : created_) free(image);
    g_image_list = nullptr;
  }

  DisplayImage* create(void* handle, void* device) {
    DisplayImage* image = image_new(handle, device);
    if (image != nullptr) created_.push_back(image);
    return image;
  }

  static std::vector<DisplayImage*> listed() {
    std::vector<DisplayImage*> images;
    for (DisplayImage* image = g_image_list; image != nullptr; image = image->next) images.push_back(image);
    return images;
  }

 private:
  std::vector<DisplayImage*> created_;
};

// Compares raw bytes, so it covers all fields of a struct, and any padding, without naming them.
bool all_zero(const void* bytes, size_t size) {
  const uint8_t* byte = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < size; ++i) {
    if (byte[i] != 0) return false;
  }
  return true;
}

TEST_F(ImageRegistry, NewRecordHasItsInitialValuesAndEverythingElseZero) {
  DisplayImage* image = create(HANDLE_A, DEVICE_1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->handle, HANDLE_A);
  EXPECT_EQ(image->device, DEVICE_1);
  EXPECT_EQ(image->update_tick, 100);
  EXPECT_EQ(image->update_interval, 1);
  // Windows' INVALID_HANDLE_VALUE: no mutex yet.
  EXPECT_EQ(image->mutex, reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)));
  EXPECT_EQ(image->next, nullptr);
  EXPECT_EQ(image->hwnd, nullptr);
  EXPECT_EQ(image->background_brush, nullptr);
  EXPECT_EQ(image->palette, nullptr);
  EXPECT_EQ(image->image, nullptr);
  EXPECT_TRUE(all_zero(&image->header, sizeof image->header));
  EXPECT_TRUE(all_zero(image->separations, sizeof image->separations));
  EXPECT_EQ(image->raster, 0);
  EXPECT_EQ(image->format, 0u);
  EXPECT_EQ(image->bytes_per_row, 0);
  EXPECT_EQ(image->show_as_gray, 0);
  EXPECT_EQ(image->timer_id, 0u);
  EXPECT_EQ(image->update_count, 0);
  EXPECT_EQ(image->pending_update, 0);
  EXPECT_EQ(image->pending_sync, 0);
  EXPECT_EQ(image->closing, 0);
  EXPECT_EQ(image->client_width, 0);
  EXPECT_EQ(image->vscroll_max, 0);
  EXPECT_EQ(image->hscroll_pos, 0);
  EXPECT_EQ(image->window_height, 0);
}

// The expected order is the reverse of creation, and a null device is linked like any other.
TEST_F(ImageRegistry, NewRecordsAreLinkedNewestFirst) {
  DisplayImage* first = create(HANDLE_A, DEVICE_1);
  DisplayImage* second = create(HANDLE_A, DEVICE_2);
  DisplayImage* third = create(HANDLE_B, nullptr);
  EXPECT_EQ(listed(), (std::vector<DisplayImage*>{third, second, first}));
}

TEST_F(ImageRegistry, FindsARecordOnlyByBothHandleAndDevice) {
  DisplayImage* a1 = create(HANDLE_A, DEVICE_1);
  DisplayImage* a2 = create(HANDLE_A, DEVICE_2);
  DisplayImage* b_trace = create(HANDLE_B, nullptr);
  struct Case {
    void* handle;
    void* device;
    DisplayImage* found;
  };
  // Both parts must match: HANDLE_B exists with a null device, yet asking for it with DEVICE_1
  // finds nothing. The last row swaps the two arguments to show that their order matters.
  const Case cases[] = {
      {HANDLE_A, DEVICE_1, a1}, {HANDLE_A, DEVICE_2, a2},   {HANDLE_B, nullptr, b_trace},
      {HANDLE_B, DEVICE_1, nullptr}, {HANDLE_A, nullptr, nullptr}, {nullptr, DEVICE_1, nullptr},
      {DEVICE_1, HANDLE_A, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(image_find(c.handle, c.device), c.found) << c.handle << " / " << c.device;
  }
}

// Duplicate pairs are accepted. The search meets the newest record first, so the older one becomes
// reachable again only once the newer is unlinked.
TEST_F(ImageRegistry, SecondRecordForAPairHidesTheFirstUntilUnlinked) {
  DisplayImage* older = create(HANDLE_A, DEVICE_1);
  DisplayImage* newer = create(HANDLE_A, DEVICE_1);
  EXPECT_EQ(image_find(HANDLE_A, DEVICE_1), newer);
  image_unlink(newer);
  EXPECT_EQ(image_find(HANDLE_A, DEVICE_1), older);
  image_unlink(older);
  EXPECT_EQ(image_find(HANDLE_A, DEVICE_1), nullptr);
}

TEST_F(ImageRegistry, UnlinkRemovesOnlyThatRecordWhereverItIs) {
  struct Case {
    const char* name;
    int removed;  // position in the list, newest first; -1 for a record never linked
    std::vector<int> left;
  };
  const Case cases[] = {
      {"head", 0, {1, 2}},
      {"middle", 1, {0, 2}},
      {"tail", 2, {0, 1}},
      {"absent", -1, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    // Starts each case with an empty list. Records of earlier cases drop out of it but stay in
    // created_, so teardown still frees them.
    g_image_list = nullptr;
    DisplayImage* oldest = create(HANDLE_A, DEVICE_1);
    DisplayImage* middle = create(HANDLE_A, DEVICE_2);
    DisplayImage* newest = create(HANDLE_B, DEVICE_1);
    DisplayImage* order[] = {newest, middle, oldest};
    // The stray never enters the list or created_, so the loop frees it itself, even in cases that
    // don't use it. Its link points at a listed record, which makes the later check that next is
    // unchanged meaningful for the absent case.
    DisplayImage* stray = static_cast<DisplayImage*>(calloc(1, sizeof(DisplayImage)));
    stray->next = oldest;
    DisplayImage* removed = c.removed < 0 ? stray : order[c.removed];
    DisplayImage* next_before = removed->next;

    image_unlink(removed);

    std::vector<DisplayImage*> left;
    // Turns positions into pointers: for "middle", {0, 2} becomes newest, then oldest.
    for (int position : c.left) left.push_back(order[position]);
    EXPECT_EQ(listed(), left) << c.name;
    EXPECT_EQ(removed->next, next_before) << c.name << ": the removed record keeps its link";
    if (c.removed >= 0) {
      EXPECT_EQ(image_find(removed->handle, removed->device), nullptr) << c.name;
    }
    free(stray);
  }
}

TEST_F(ImageRegistry, UnlinkOfTheOnlyRecordEmptiesTheList) {
  DisplayImage* only = create(HANDLE_A, DEVICE_1);
  image_unlink(only);
  EXPECT_EQ(g_image_list, nullptr);
}

TEST_F(ImageRegistry, SeparationIndexOutsideZeroToSevenIsRefused) {
  struct Case {
    int32_t index;
    int32_t result;
  };
  const Case cases[] = {{-1, -1}, {0, 0}, {7, 0}, {8, -1}, {INT32_MIN, -1}, {INT32_MAX, -1}};
  for (const Case& c : cases) {
    // A fresh record for each index keeps one case's accepted write from showing up in the next.
    DisplayImage* image = create(HANDLE_A, DEVICE_1);
    EXPECT_EQ(image_set_separation(image, c.index, "Spot", 1, 2, 3, 4), c.result) << c.index;
    for (int32_t entry = 0; entry < SEPARATION_COUNT; ++entry) {
      const Separation& separation = image->separations[entry];
      // A refused index equals no entry, so for -1 or 8 the whole array must still be zero. For 0
      // and 7 the other entries must be.
      if (entry == c.index) {
        EXPECT_EQ(separation.used, 1);
        EXPECT_STREQ(separation.name, "Spot");
        EXPECT_EQ(separation.cyan, 1);
        EXPECT_EQ(separation.magenta, 2);
        EXPECT_EQ(separation.yellow, 3);
        EXPECT_EQ(separation.black, 4);
      } else {
        EXPECT_TRUE(all_zero(&separation, sizeof separation)) << c.index << ": entry " << entry << " changed";
      }
    }
  }
}

TEST_F(ImageRegistry, SeparationNameKeepsAtMost63CharactersAndZeroesTheRest) {
  struct Case {
    const char* name;
    std::string stored;
  };
  // These strings must outlive the cases, which hold bare pointers into them. The lengths sit on
  // both sides of the limit: 64 loses one character, 63 is kept whole.
  const std::string long_names[] = {std::string(100, 'n'), std::string(64, 'q'), std::string(63, 'r')};
  const Case cases[] = {
      {long_names[0].c_str(), std::string(63, 'n')},
      {long_names[1].c_str(), std::string(63, 'q')},
      {long_names[2].c_str(), std::string(63, 'r')},
      {"PANTONE 185 C", "PANTONE 185 C"},
      {"", ""},
      {nullptr, ""},  // an interpreter may send no name at all
  };
  for (const Case& c : cases) {
    DisplayImage* image = create(HANDLE_A, DEVICE_1);
    Separation& separation = image->separations[3];
    // Filling the name with 'x' first exposes leftovers: a copy that wrote just the text and one
    // terminator would leave 'x' bytes behind it and fail the zero check.
    memset(separation.name, 'x', sizeof separation.name);
    ASSERT_EQ(image_set_separation(image, 3, c.name, 0, 0, 0, 0), 0);
    EXPECT_EQ(std::string(separation.name), c.stored);
    const size_t length = c.stored.size();
    EXPECT_TRUE(all_zero(separation.name + length, sizeof separation.name - length))
        << "bytes after a name of " << length;
  }
}

TEST_F(ImageRegistry, SeparationAmountsWidenWithoutSignAndFlagsStay) {
  DisplayImage* image = create(HANDLE_A, DEVICE_1);
  Separation& separation = image->separations[7];
  separation.visible = 0;
  separation.menu_present = 1;
  // The amounts 65535 and 32768 would come out as -1 and -32768 if widened from a signed 16-bit
  // type.
  ASSERT_EQ(image_set_separation(image, 7, "Gold", 65535, 32768, 0, 1), 0);
  EXPECT_EQ(separation.cyan, 65535);
  EXPECT_EQ(separation.magenta, 32768);
  EXPECT_EQ(separation.yellow, 0);
  EXPECT_EQ(separation.black, 1);
  EXPECT_EQ(separation.visible, 0);
  EXPECT_EQ(separation.menu_present, 1);
  // The second call runs with visible at 1 after the first ran with 0, so a setter that forced
  // either value would fail one of the checks. The reference taken earlier names this same entry
  // and sees the change.
  image->separations[7].visible = 1;
  ASSERT_EQ(image_set_separation(image, 7, "Silver", 1, 1, 1, 1), 0);
  EXPECT_EQ(separation.visible, 1);
  EXPECT_STREQ(separation.name, "Silver");
}

}  // namespace

/*
 * Checks the set of display image records that decides which image messages are let through. Each
 * call to admit_image_message both answers and updates the set: an open with the right key adds
 * the record, a close removes it, and the other messages only ask whether it is there. The tests
 * drive the set through that one function and look at its fields at the end. Closing the last
 * record also gives up the set's memory, so the tests close what they open.
 */
#include "gui/thread/known_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/display_image.h"

namespace {

constexpr uintptr_t KEY = 0x5EC2E7C0FFEE1234u;
const uint32_t IMAGE_MESSAGES[] = {IMAGE_MSG_OPEN, IMAGE_MSG_CLOSE, IMAGE_MSG_SIZE,
                                   IMAGE_MSG_SYNC, IMAGE_MSG_PAGE,  IMAGE_MSG_UPDATE};

// Addresses that are never read: the set only compares them.
const DisplayImage* address(uintptr_t value) { return reinterpret_cast<const DisplayImage*>(value); }

const DisplayImage* const A = address(0x10000);
const DisplayImage* const B = address(0x20000);

// Asks with a page message because it leaves the set unchanged and needs no key; the wparam of 0
// does not matter for a known record.
bool is_known(KnownRecords* known, const DisplayImage* record) {
  return admit_image_message(known, IMAGE_MSG_PAGE, 0, KEY, record);
}

// The loop covers five numbers on either side of the range. The two extremes would expose a range
// check whose subtraction wraps round.
TEST(KnownRecords, TheSixImageMessagesAreThoseFrom1125To1130) {
  for (uint32_t message = 1120; message <= 1135; ++message) {
    EXPECT_EQ(is_image_message(message), message >= 1125 && message <= 1130) << message;
  }
  EXPECT_FALSE(is_image_message(0));
  EXPECT_FALSE(is_image_message(UINT32_MAX));
}

// The steps share one set and run in order, so each expected answer depends on the steps before
// it. A refused second open leaves the record known, as the size message after it shows. Once
// closed, the same address can be opened again as a new record.
TEST(KnownRecords, ARecordIsKnownFromAnOpenWithTheKeyUntilItsClose) {
  struct Step {
    const char* what;
    uint32_t message;
    uintptr_t wparam;
    const DisplayImage* record;
    bool admitted;
  };
  const Step steps[] = {
      {"size before any open", IMAGE_MSG_SIZE, 0, A, false},
      {"close before any open", IMAGE_MSG_CLOSE, 0, A, false},
      {"open without the key", IMAGE_MSG_OPEN, 0, A, false},
      {"open with another key", IMAGE_MSG_OPEN, KEY ^ 1, A, false},
      {"sync after the refused opens", IMAGE_MSG_SYNC, 0, A, false},
      {"open", IMAGE_MSG_OPEN, KEY, A, true},
      {"second open of the record", IMAGE_MSG_OPEN, KEY, A, false},
      {"size", IMAGE_MSG_SIZE, 0, A, true},
      {"sync", IMAGE_MSG_SYNC, 0, A, true},
      {"page", IMAGE_MSG_PAGE, 0, A, true},
      {"update, whatever its wparam", IMAGE_MSG_UPDATE, 0x1234, A, true},
      {"close of a record never opened", IMAGE_MSG_CLOSE, 0, B, false},
      {"open of a second record", IMAGE_MSG_OPEN, KEY, B, true},
      {"close", IMAGE_MSG_CLOSE, 0, A, true},
      {"second close", IMAGE_MSG_CLOSE, 0, A, false},
      {"page after the close", IMAGE_MSG_PAGE, 0, A, false},
      {"the second record is still known", IMAGE_MSG_PAGE, 0, B, true},
      {"a new record at the freed address", IMAGE_MSG_OPEN, KEY, A, true},
      {"its page", IMAGE_MSG_PAGE, 0, A, true},
      {"close of the new record", IMAGE_MSG_CLOSE, 0, A, true},
      {"close of the second record", IMAGE_MSG_CLOSE, 0, B, true},
  };
  KnownRecords known = {};
  for (const Step& step : steps) {
    EXPECT_EQ(admit_image_message(&known, step.message, step.wparam, KEY, step.record),
              step.admitted)
        << step.what;
  }
  EXPECT_EQ(known.count, 0);
  EXPECT_EQ(known.records, nullptr) << "an empty set keeps no memory";
}

// What another process might post: null, small and large garbage.
TEST(KnownRecords, NoImageMessageAboutAnUnknownAddressIsAdmitted) {
  const DisplayImage* const garbage[] = {nullptr, address(0x1234), address(UINTPTR_MAX - 0xF)};
  KnownRecords known = {};
  // One record is known, so the refusals below come from comparing addresses and not from the set
  // being empty.
  ASSERT_TRUE(admit_image_message(&known, IMAGE_MSG_OPEN, KEY, KEY, A));
  for (uint32_t message : IMAGE_MESSAGES) {
    for (const DisplayImage* record : garbage) {
      // None of these values equals KEY, so even the open message is refused; KEY ^ 1 differs from
      // it in a single bit.
      for (uintptr_t wparam : {uintptr_t{0}, uintptr_t{1}, KEY ^ 1}) {
        EXPECT_FALSE(admit_image_message(&known, message, wparam, KEY, record))
            << message << " for " << record << " with " << wparam;
      }
    }
  }
  // The 54 refused messages neither added a record nor removed A.
  EXPECT_EQ(known.count, 1);
  EXPECT_TRUE(admit_image_message(&known, IMAGE_MSG_CLOSE, 0, KEY, A));
}

// Closing every third of the 40 records removes 14 from among the others, and the 26 left must
// still be found. They are then closed from the last to the first, so removal is tried in both
// directions.
TEST(KnownRecords, ManyRecordsStayKnownWhileOthersClose) {
  constexpr uintptr_t COUNT = 40;
  KnownRecords known = {};
  std::vector<const DisplayImage*> records;
  // Counts from 1 so that no record gets the null address; the addresses run from 0x100 to 0x2800.
  for (uintptr_t i = 1; i <= COUNT; ++i) {
    records.push_back(address(i * 0x100));
    ASSERT_TRUE(admit_image_message(&known, IMAGE_MSG_OPEN, KEY, KEY, records.back())) << i;
  }
  for (size_t i = 0; i < records.size(); i += 3) {
    EXPECT_TRUE(admit_image_message(&known, IMAGE_MSG_CLOSE, 0, KEY, records[i])) << i;
  }
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(is_known(&known, records[i]), i % 3 != 0) << i;
  }
  for (size_t i = records.size(); i-- > 0;) {
    if (i % 3 == 0) continue;
    EXPECT_TRUE(admit_image_message(&known, IMAGE_MSG_CLOSE, 0, KEY, records[i])) << i;
  }
  EXPECT_EQ(known.count, 0);
  EXPECT_EQ(known.records, nullptr);
}

}  // namespace

#include "gui/view/page_steps.h"

#include <gtest/gtest.h>

namespace {

TEST(LivePageNumber, IsTheNewestPageCallsUntilTheInterpreterDrawsAgain) {
  EXPECT_EQ(live_page_number(12, false), 12u);
  EXPECT_EQ(live_page_number(12, true), 13u);
  EXPECT_EQ(live_page_number(0, true), 1u);
  EXPECT_EQ(live_page_number(0, false), 0u);
}

TEST(NextPageTarget, GoesToTheNextKeptPageOrElseToTheLivePage) {
  struct Case {
    uint32_t after;
    uint32_t live_number;
    uint32_t target;
  };
  const Case cases[] = {
      {4, 13, 4},   // a kept page before the live one
      {12, 13, 12}, // the newest page call, while the interpreter draws the next
      {12, 12, 0},  // the newest page call, which the live page still shows
      {0, 13, 0},   // nothing kept after
      {14, 13, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(next_page_target(c.after, c.live_number), c.target)
        << c.after << " " << c.live_number;
  }
}

TEST(PageTitleNote, NamesTheKeptPageAndTheCountAndNothingForTheLivePage) {
  char note[32] = "x";
  page_title_note(3, 12, note, sizeof note);
  EXPECT_STREQ(note, "page 3 of 12");
  page_title_note(10000, 4294967295u, note, sizeof note);
  EXPECT_STREQ(note, "page 10000 of 4294967295");
  page_title_note(0, 12, note, sizeof note);
  EXPECT_STREQ(note, "");
  char small[8];
  page_title_note(3, 12, small, sizeof small);
  EXPECT_STREQ(small, "page 3 ");
}

}  // namespace

/*
 * Checks the text and geometry rules behind the stored settings: window placements written, read
 * back and tested against a work area, raw values given a terminator, the path of the .ini file,
 * and numbers and switches parsed from text. The parsers fail in two ways: placement_parse reports
 * an error and leaves its output alone, while the ink limit, page count and switch parsers return
 * a default.
 */
#include "gui/settings/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/guarded_buffer.h"

namespace {

TEST(PlacementFormat, WritesFourSignedNumbersSeparatedByBlanks) {
  struct Case {
    Placement placement;
    const char* text;
  };
  const Case cases[] = {
      {{10, 20, 640, 480}, "10 20 640 480"},
      {{-1280, -8, 1, 1}, "-1280 -8 1 1"},
      // The record's placement before one is known: Windows' CW_USEDEFAULT.
      {{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
       "-2147483648 -2147483648 -2147483648 -2147483648"},
      {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
       "2147483647 2147483647 2147483647 2147483647"},
  };
  for (const Case& c : cases) {
    char text[PLACEMENT_TEXT_SIZE];
    // A missing terminator then shows up as trailing x characters. The buffer has to hold four
    // 11-character numbers, three blanks and the terminator, 48 bytes for the smallest values.
    memset(text, 'x', sizeof text);
    placement_format(c.placement, text);
    EXPECT_STREQ(text, c.text);
  }
}

// Any white space separates the numbers, a plus sign is accepted and text after the fourth number
// is ignored; width and height have to be at least 1. The last case is what placement_format
// writes for an unknown placement, and its negative sizes get it refused.
TEST(PlacementParse, ReadsFourNumbersAndRefusesAnythingElse) {
  struct Case {
    const char* text;
    int32_t result;
    Placement placement;
  };
  // Refused texts must leave the output as it was, even when the first numbers were good, so the
  // sevens are both the starting value and the expected one.
  const Placement untouched = {7, 7, 7, 7};
  const Case cases[] = {
      {"10 20 640 480", 0, {10, 20, 640, 480}},
      {"-1280 -20 800 600", 0, {-1280, -20, 800, 600}},
      {"  10\t20\n640   480", 0, {10, 20, 640, 480}},
      {"10 20 640 480 trailing words", 0, {10, 20, 640, 480}},
      {"+3 4 5 6", 0, {3, 4, 5, 6}},
      {"-2147483648 2147483647 1 1", 0, {INT32_MIN, INT32_MAX, 1, 1}},
      {"10 20 640", -1, untouched},
      {"", -1, untouched},
      {"garbage", -1, untouched},
      {"10,20,640,480", -1, untouched},
      {"10 20 x 480", -1, untouched},
      {"2147483648 20 640 480", -1, untouched},
      {"10 -2147483649 640 480", -1, untouched},
      {"10 20 99999999999999999999999 480", -1, untouched},
      {"10 20 0 480", -1, untouched},
      {"10 20 640 -1", -1, untouched},
      {"-2147483648 -2147483648 -2147483648 -2147483648", -1, untouched},
  };
  for (const Case& c : cases) {
    Placement placement = untouched;
    EXPECT_EQ(placement_parse(c.text, &placement), c.result) << '"' << c.text << '"';
    EXPECT_EQ(placement.x, c.placement.x) << c.text;
    EXPECT_EQ(placement.y, c.placement.y) << c.text;
    EXPECT_EQ(placement.width, c.placement.width) << c.text;
    EXPECT_EQ(placement.height, c.placement.height) << c.text;
  }
}

TEST(PlacementParse, ReadsBackWhatFormatWrote) {
  const Placement placements[] = {{0, 0, 1, 1}, {-32000, -32000, 160, 28}, {5, -7, 1920, 1080}};
  for (const Placement& written : placements) {
    char text[PLACEMENT_TEXT_SIZE];
    placement_format(written, text);
    Placement read = {};
    ASSERT_EQ(placement_parse(text, &read), 0) << text;
    EXPECT_EQ(memcmp(&read, &written, sizeof read), 0) << text;
  }
}

// Edges that only touch do not count: from x -639 a width of 640 reaches column 0, from -640 it
// ends at column -1. The 2000 x 2000 window has no corner inside the area yet overlaps it. With
// INT32_MAX as both x and width, the right edge does not fit in 32 bits.
TEST(PlacementOverlaps, NeedsOnePixelInsideTheArea) {
  struct Case {
    Placement placement;
    bool overlaps;
  };
  // The area is a 1280 x 1000 work area at the origin.
  const Case cases[] = {
      {{10, 20, 640, 480}, true},
      {{-639, 0, 640, 480}, true},
      {{-640, 0, 640, 480}, false},
      {{1279, 999, 100, 100}, true},
      {{1280, 0, 100, 100}, false},
      {{0, 1000, 100, 100}, false},
      {{3000, 3000, 640, 480}, false},
      {{INT32_MAX, 0, INT32_MAX, 100}, false},
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, false},
      {{-100, -100, 2000, 2000}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placement_overlaps(c.placement, 0, 0, 1280, 1000), c.overlaps)
        << c.placement.x << " " << c.placement.y << " " << c.placement.width << " "
        << c.placement.height;
  }
}

TEST(SettingsTerminateValue, CutsAtTheReadSizeAndStaysInsideTheBuffer) {
  struct Case {
    const char* stored;    // the bytes the read put at the buffer's start
    // 14 counts the literal's own terminator, 13 leaves it out, so the function has to add one.
    uint32_t stored_size;  // how many of them
    uint32_t length;       // the size the read returned
    std::string text;
  };
  const Case cases[] = {
      {"10 20 640 480", 14, 14, "10 20 640 480"},
      {"10 20 640 480", 13, 13, "10 20 640 480"},
      {"10 20 640 480", 13, 5, "10 20"},
      {"", 0, 0, ""},
  };
  for (const Case& c : cases) {
    GuardedBuffer buffer = guarded_buffer_new(16);
    memset(buffer.data, '#', buffer.size);
    memcpy(buffer.data, c.stored, c.stored_size);
    char* text = reinterpret_cast<char*>(buffer.data);
    settings_terminate_value(text, static_cast<uint32_t>(buffer.size), c.length);
    EXPECT_EQ(std::string(text), c.text);
    guarded_buffer_free(&buffer);
  }
}

TEST(SettingsTerminateValue, AFullBufferWithoutTerminatorLosesItsLastByte) {
  // 16 fills the buffer exactly; 17 and 4000 claim more than it holds. The terminator goes to
  // index 15 each time and 15 sevens remain, as writing at the reported length would land outside
  // the buffer.
  for (uint32_t length : {16u, 17u, 4000u}) {
    GuardedBuffer buffer = guarded_buffer_new(16);
    memset(buffer.data, '7', buffer.size);
    char* text = reinterpret_cast<char*>(buffer.data);
    settings_terminate_value(text, static_cast<uint32_t>(buffer.size), length);
    EXPECT_EQ(std::string(text), std::string(15, '7')) << "length " << length;
    guarded_buffer_free(&buffer);
  }
}

// The extension begins at the last dot after the last slash or backslash. A dot in a directory
// name therefore does not help a file without one, which is refused, while a bare trailing dot
// counts as an extension.
TEST(SettingsIniPath, ReplacesOnlyTheFileNamesExtension) {
  struct Case {
    const char* module_path;
    int32_t result;
    const char* ini_path;
  };
  const Case cases[] = {
      {"C:\\Tools\\tavrelc.exe", 0, "C:\\Tools\\tavrelc.ini"},
      {"Z:\\work\\my.build\\bin\\tavrelc.exe", 0, "Z:\\work\\my.build\\bin\\tavrelc.ini"},
      {"Z:\\work\\my.build\\bin\\tavrelc", -1, nullptr},
      {"C:\\a.b\\name.tar.exe", 0, "C:\\a.b\\name.tar.ini"},
      {"C:\\Tools\\x.e", 0, "C:\\Tools\\x.ini"},
      {"C:/mixed\\dir.d/prog.exe", 0, "C:/mixed\\dir.d/prog.ini"},
      {"C:\\Tools\\tavrelc.", 0, "C:\\Tools\\tavrelc.ini"},
      {"tavrelc", -1, nullptr},
  };
  for (const Case& c : cases) {
    char ini_path[260];
    EXPECT_EQ(settings_ini_path(c.module_path, ini_path, sizeof ini_path), c.result)
        << c.module_path;
    if (c.result == 0) {
      EXPECT_STREQ(ini_path, c.ini_path);
    }
  }
}

TEST(SettingsIniPath, RefusesAPathThatDoesNotFit) {
  // "C:\x.e" becomes "C:\x.ini": 9 bytes with its terminator.
  char ini_path[16];
  EXPECT_EQ(settings_ini_path("C:\\x.e", ini_path, 9), 0);
  EXPECT_STREQ(ini_path, "C:\\x.ini");
  GuardedBuffer buffer = guarded_buffer_new(8);
  EXPECT_EQ(settings_ini_path("C:\\x.e", reinterpret_cast<char*>(buffer.data), buffer.size), -1);
  guarded_buffer_free(&buffer);
}

// Blanks around the number are what GetPrivateProfileStringA strips, so a
// value reads the same through it or from the file's text.
TEST(SettingsParseInkLimit, ReadsAWholePercentFromOneTo800AndGives300ForAnythingElse) {
  struct Case {
    const char* text;
    int32_t limit;
  };
  const Case cases[] = {
      {"300", 300},
      {"1", 1},
      {"800", 800},
      {"240", 240},
      {"0260", 260},
      {" 300", 300},
      {"300 ", 300},
      {"\t250\t ", 250},
      {"0", 300},
      {"801", 300},
      {"-5", 300},
      {"+250", 300},
      {"25%", 300},
      {"3e2", 300},
      {"2 50", 300},
      {"250.0", 300},
      {"0x12C", 300},
      {"", 300},
      {"   ", 300},
      {"abc", 300},
      {"250abc", 300},
      {"8000", 300},
      {"4294967546", 300},
      {"99999999999999999999999999999999999999", 300},
      {"000000000000000000000000000000000000250", 250},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settings_parse_ink_limit(c.text), c.limit) << '"' << c.text << '"';
  }
}

// Blanks and capitals are not forgiven here, unlike the blanks around numbers; whatever is not
// exactly "on", a null pointer included, means off.
TEST(SettingsSwitch, IsOnOnlyForTheTextItWritesForOn) {
  EXPECT_TRUE(settings_switch_parse(settings_switch_text(true)));
  EXPECT_FALSE(settings_switch_parse(settings_switch_text(false)));
  EXPECT_STREQ(settings_switch_text(true), "on");
  EXPECT_STREQ(settings_switch_text(false), "off");
  for (const char* text : {"off", "On", "on ", " on", "1", "yes", ""}) {
    EXPECT_FALSE(settings_switch_parse(text)) << '"' << text << '"';
  }
  EXPECT_FALSE(settings_switch_parse(nullptr));
}

}  // namespace

// Zero is a valid count here, unlike in the ink limit. 4294967296 is 2^32 and would wrap to that
// valid 0 in 32 bits, but it has to give 100.
TEST(SettingsParseKeepPages, ReadsAWholeNumberFromZeroTo10000AndGives100ForAnythingElse) {
  struct Case {
    const char* text;
    int32_t pages;
  };
  const Case cases[] = {
      {"0", 0},         {"1", 1},        {"2", 2},          {"100", 100},    {"10000", 10000},
      {" 50\t", 50},    {"00012", 12},   {"10001", 100},    {"-1", 100},     {"+5", 100},
      {"", 100},        {"   ", 100},    {"ten", 100},      {"5 0", 100},    {"7x", 100},
      {"4294967296", 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settings_parse_keep_pages(c.text), c.pages) << '"' << c.text << '"';
  }
}

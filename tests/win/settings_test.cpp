/*
 * Checks how text settings are read from and written to the registry, how a window kind picks its
 * value name, and where a window title comes from. The registry tests plant raw bytes or read them
 * back around calls to settings_get and settings_set, so the stored bytes and the returned text
 * are judged apart. The length given to settings_get goes in as the buffer's capacity and comes
 * back as the stored size, or unchanged when the result is 1. Each registry test makes its
 * SettingsKeyGuard before touching the key; the title tests hold an IniFileGuard in their fixture.
 */
#include "gui/settings/settings_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/guarded_buffer.h"
#include "support/win/ini_file.h"
#include "support/win/settings_key.h"

namespace {

constexpr char TEST_VALUE[] = "SettingsTest";

std::string bytes(size_t count, char c) { return std::string(count, c); }

// One planted value and what reading it must give. The length counts stored bytes, not characters
// of text, so it can exceed the buffer: 257 with result -1 means that 257 bytes were needed.
struct ReadCase {
  const char* what;
  DWORD type;
  std::string stored;  // planted byte for byte, terminator included where wanted
  int32_t result;
  uint32_t length;     // expected on return
  std::string text;    // what the buffer reads as a C string
};

// Every case reads into a buffer of exactly 256 bytes that ends at an
// inaccessible page, so a terminator written past it faults.
TEST(SettingsGet, ReadsEachKindOfValueIntoATerminatedText) {
  SettingsKeyGuard guard;
  const std::string text_255 = bytes(255, '9');
  // Explicit counts keep zeros inside the strings: 14 is the 13 characters of the placement plus
  // its terminator. A binary value of 256 bytes still succeeds and reports 256, but its last byte
  // gives way to the terminator, leaving 255 characters. In the case with a zero, \000 takes all
  // three octal digits, so the 3 after it stays a character.
  const ReadCase cases[] = {
      {"placement", REG_SZ, std::string("10 20 640 480", 14), 0, 14, "10 20 640 480"},
      {"exact fit", REG_SZ, text_255 + '\0', 0, 256, text_255},
      {"256 characters", REG_SZ, bytes(256, '9') + '\0', -1, 257, ""},
      {"too small", REG_SZ, bytes(299, '8') + '\0', -1, 300, ""},
      {"binary of 255 bytes", REG_BINARY, bytes(255, '5'), 0, 255, bytes(255, '5')},
      {"binary of 256 bytes", REG_BINARY, bytes(256, '5'), 0, 256, bytes(255, '5')},
      {"binary with a zero", REG_BINARY, std::string("1 2\0003 4", 7), 0, 7, "1 2"},
      {"number", REG_DWORD, std::string("123\0", 4), 0, 4, "123"},
      {"empty binary", REG_BINARY, std::string(), 0, 0, ""},
  };
  for (const ReadCase& c : cases) {
    ASSERT_TRUE(settings_key_plant(TEST_VALUE, c.type, c.stored.data(),
                                   static_cast<DWORD>(c.stored.size())))
        << c.what;
    GuardedBuffer buffer = guarded_buffer_new(SETTINGS_VALUE_SIZE);
    // The fill leaves no zero in the buffer, so a terminator found later was written by the call.
    memset(buffer.data, '#', buffer.size);
    char* text = reinterpret_cast<char*>(buffer.data);
    // Set afresh for each case, because the call overwrites it with the stored size.
    uint32_t length = SETTINGS_VALUE_SIZE;
    EXPECT_EQ(settings_get(TEST_VALUE, text, &length), c.result) << c.what;
    EXPECT_EQ(length, c.length) << c.what;
    EXPECT_EQ(std::string(text), c.text) << c.what;
    guarded_buffer_free(&buffer);
  }
}

TEST(SettingsGet, AStringStoredWithoutTerminatorComesBackTerminated) {
  SettingsKeyGuard guard;
  // The count of 7 leaves out the literal's own terminator.
  ASSERT_TRUE(settings_key_plant(TEST_VALUE, REG_SZ, "1 2 3 4", 7));
  char buffer[SETTINGS_VALUE_SIZE];
  memset(buffer, '#', sizeof buffer);
  uint32_t length = sizeof buffer;
  EXPECT_EQ(settings_get(TEST_VALUE, buffer, &length), 0);
  EXPECT_STREQ(buffer, "1 2 3 4");
  // Windows returns the 7 bytes as stored; Wine adds a terminator and
  // reports 8.
  EXPECT_TRUE(length == 7 || length == 8) << length;
}

TEST(SettingsGet, AMissingKeyOrValueLeavesTheLengthAlone) {
  SettingsKeyGuard guard;
  char buffer[SETTINGS_VALUE_SIZE];
  uint32_t length = sizeof buffer;
  ASSERT_FALSE(settings_key_exists());
  EXPECT_EQ(settings_get(TEST_VALUE, buffer, &length), 1);
  EXPECT_EQ(length, sizeof buffer);
  EXPECT_STREQ(buffer, "");

  // Planting another value creates the key, so this call meets a key that lacks only the value
  // asked for.
  ASSERT_TRUE(settings_key_plant("Other", REG_SZ, "x", 2));
  EXPECT_EQ(settings_get(TEST_VALUE, buffer, &length), 1);
  EXPECT_EQ(length, sizeof buffer);
}

TEST(SettingsGet, ASmallBufferGetsTheSizeNeeded) {
  SettingsKeyGuard guard;
  ASSERT_TRUE(settings_key_plant(TEST_VALUE, REG_SZ, "10 20 640 480", 14));
  GuardedBuffer small = guarded_buffer_new(13);
  // Room for the 13 characters but not for their terminator.
  uint32_t length = 13;
  EXPECT_EQ(settings_get(TEST_VALUE, reinterpret_cast<char*>(small.data), &length), -1);
  EXPECT_EQ(length, 14u);
  guarded_buffer_free(&small);
  GuardedBuffer fitting = guarded_buffer_new(14);
  // The length is not reset: the 14 reported by the failed call serves as the capacity of the
  // second buffer.
  EXPECT_EQ(settings_get(TEST_VALUE, reinterpret_cast<char*>(fitting.data), &length), 0);
  EXPECT_EQ(length, 14u);
  EXPECT_STREQ(reinterpret_cast<char*>(fitting.data), "10 20 640 480");
  guarded_buffer_free(&fitting);
}

TEST(SettingsSet, CreatesTheKeyAndStoresATerminatedString) {
  SettingsKeyGuard guard;
  ASSERT_FALSE(settings_key_exists());
  EXPECT_EQ(settings_set(TEST_VALUE, "-5 7 300 200"), 0);
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(settings_key_read(TEST_VALUE, &type, &data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // Compares all 13 stored bytes, the 12 characters and the terminator.
  EXPECT_EQ(std::string(data.begin(), data.end()), std::string("-5 7 300 200", 13));

  // A shorter text over a longer one: the length of 8 below shows that nothing of the earlier 13
  // bytes remains.
  EXPECT_EQ(settings_set(TEST_VALUE, "1 2 3 4"), 0);
  char buffer[SETTINGS_VALUE_SIZE];
  uint32_t length = sizeof buffer;
  EXPECT_EQ(settings_get(TEST_VALUE, buffer, &length), 0);
  EXPECT_STREQ(buffer, "1 2 3 4");
  EXPECT_EQ(length, 8u);
}

TEST(WindowKind, NamesTheValueOfEachKind) {
  DisplayImage ordinary = {};
  int device = 0;
  // Any non-null device makes the record ordinary; the zeroed record below has none and counts as
  // the trace window.
  ordinary.device = &device;
  DisplayImage trace = {};
  EXPECT_EQ(window_kind_of(&ordinary), WINDOW_KIND_ORDINARY);
  EXPECT_EQ(window_kind_of(&trace), WINDOW_KIND_TRACE);
  EXPECT_STREQ(window_kind_value_name(WINDOW_KIND_ORDINARY), "Image");
  EXPECT_STREQ(window_kind_value_name(WINDOW_KIND_TRACE), "Tracer");
}

// The ini file beside this test program, created and removed by each test.
class SettingsTitle : public ::testing::Test {
 protected:
  void write_ini(const std::string& content) { ASSERT_TRUE(ini_.write(content)); }
  // Returns a copy of the text up to its terminator, made before the local array goes away.
  std::string title_of(WindowKind kind) {
    char title[SETTINGS_TITLE_SIZE];
    memset(title, '#', sizeof title);
    settings_get_title(title, kind);
    return title;
  }
  IniFileGuard ini_;
};

TEST_F(SettingsTitle, WithoutIniFileEachKindHasItsBuiltInTitle) {
  EXPECT_EQ(title_of(WINDOW_KIND_ORDINARY), "Tavrel Image");
  EXPECT_EQ(title_of(WINDOW_KIND_TRACE), "Tavrel Graphical Trace");
}

TEST_F(SettingsTitle, TheIniFileTitleServesBothKinds) {
  write_ini("[Window]\r\nTitle=Proof pages\r\n");
  EXPECT_EQ(title_of(WINDOW_KIND_ORDINARY), "Proof pages");
  EXPECT_EQ(title_of(WINDOW_KIND_TRACE), "Proof pages");
}

TEST_F(SettingsTitle, AnIniFileWithoutTheKeyLeavesTheBuiltInTitle) {
  // The section has to match as well as the key, so a Title under another section is not taken.
  write_ini("[Window]\r\nPlace=1\r\n[Other]\r\nTitle=Not this\r\n");
  EXPECT_EQ(title_of(WINDOW_KIND_ORDINARY), "Tavrel Image");
  EXPECT_EQ(title_of(WINDOW_KIND_TRACE), "Tavrel Graphical Trace");
}

TEST_F(SettingsTitle, ALongTitleIsCutTo255Characters) {
  write_ini("[Window]\r\nTitle=" + bytes(400, 't') + "\r\n");
  EXPECT_EQ(title_of(WINDOW_KIND_ORDINARY), bytes(255, 't'));
}

}  // namespace

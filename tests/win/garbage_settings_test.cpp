// Image windows opened over hostile settings: registry values of other
// types, of binary garbage, too long or unterminated, with numbers out of
// range or sizes below zero, and ini files without a section, with titles
// far too long, binary bytes or a key without a value. Every window must
// open at its default place or the remembered one, with the built-in title
// or a cut one.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "gui/settings/settings_win.h"
#include "support/win/gui_harness.h"
#include "support/win/ini_file.h"
#include "support/win/settings_key.h"

namespace {

int g_device;

constexpr char ORDINARY_TITLE[] = "Tavrel Image";
constexpr char TRACE_TITLE[] = "Tavrel Graphical Trace";
constexpr size_t TITLE_LIMIT = SETTINGS_TITLE_SIZE - 1;

std::string random_bytes(size_t count, uint32_t seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

// A placement followed by blanks, `size` bytes in all.
std::string padded_placement(size_t size) {
  std::string text = "10 20 640 480";
  text.resize(size, ' ');
  return text;
}

std::string with_terminator(const std::string& text) { return text + '\0'; }

enum Outcome { DEFAULT_PLACE, REMEMBERED_PLACE };

struct ValueCase {
  const char* what;
  DWORD type;
  std::string stored;  // planted byte for byte
  Outcome outcome;     // a remembered place is always 10 20 640 480
};

std::vector<ValueCase> value_cases() {
  return {
      {"a number", REG_DWORD, std::string("\x0a\x14\x00\x00", 4), DEFAULT_PLACE},
      {"a 64-bit number", REG_QWORD, std::string(8, '\x7f'), DEFAULT_PLACE},
      {"binary garbage", REG_BINARY, random_bytes(200, 1), DEFAULT_PLACE},
      {"binary garbage of 256 bytes", REG_BINARY, random_bytes(256, 2), DEFAULT_PLACE},
      {"255 characters and a terminator", REG_SZ, with_terminator(padded_placement(255)),
       REMEMBERED_PLACE},
      {"256 characters and a terminator", REG_SZ, with_terminator(padded_placement(256)),
       DEFAULT_PLACE},
      {"300 characters", REG_SZ, with_terminator(padded_placement(299)), DEFAULT_PLACE},
      {"4096 characters", REG_SZ, with_terminator(padded_placement(4095)), DEFAULT_PLACE},
      {"256 bytes without a terminator", REG_BINARY, padded_placement(256), REMEMBERED_PLACE},
      {"255 nines", REG_SZ, with_terminator(std::string(255, '9')), DEFAULT_PLACE},
      {"four huge numbers", REG_SZ,
       with_terminator("99999999999 99999999999 99999999999 99999999999"), DEFAULT_PLACE},
      {"four numbers past 32 bits", REG_SZ,
       with_terminator("4294967296 4294967296 4294967296 4294967296"), DEFAULT_PLACE},
      {"the largest numbers, on no screen", REG_SZ,
       with_terminator("2147483647 2147483647 2147483647 2147483647"), DEFAULT_PLACE},
      {"the smallest numbers", REG_SZ,
       with_terminator("-2147483648 -2147483648 -2147483648 -2147483648"), DEFAULT_PLACE},
      {"negative sizes", REG_SZ, with_terminator("10 20 -640 -480"), DEFAULT_PLACE},
      {"a size of zero", REG_SZ, with_terminator("10 20 0 480"), DEFAULT_PLACE},
      {"three numbers", REG_SZ, with_terminator("10 20 640"), DEFAULT_PLACE},
      {"an empty text", REG_SZ, std::string(1, '\0'), DEFAULT_PLACE},
      {"no bytes at all", REG_BINARY, std::string(), DEFAULT_PLACE},
      {"a terminator in the middle", REG_BINARY, std::string("10 20\0 640 480", 14), DEFAULT_PLACE},
      {"a list of texts", REG_MULTI_SZ, std::string("10 20 640 480\0\0", 15), REMEMBERED_PLACE},
      {"text after the numbers", REG_SZ, with_terminator("10 20 640 480 and more \xff\xfe"),
       REMEMBERED_PLACE},
  };
}

struct OpenedWindow {
  bool opened;  // exists and is visible
  std::string title;
  bool fields_unset;  // the record's four placement fields hold CW_USEDEFAULT
  RECT normal_place;  // the outer rectangle when neither minimised nor maximised
};

// The place every remembered value of the cases below describes.
bool at_remembered_place(const OpenedWindow& window) {
  const RECT& place = window.normal_place;
  return place.left == 10 && place.top == 20 && place.right - place.left == 640 &&
         place.bottom - place.top == 480;
}

class GarbageSettings : public GuiRecordTest {
 protected:
  void write_ini(const std::string& content) { ASSERT_TRUE(ini_.write(content)); }

  // Opens a window as the open message does, notes what it became and
  // closes it again.
  OpenedWindow open_and_close(void* device) {
    OpenedWindow window = {};
    DisplayImage* image = open_record(device);
    window.opened = IsWindow(image->hwnd) && IsWindowVisible(image->hwnd);
    if (window.opened) {
      window.title = window_title(image->hwnd);
      window.fields_unset = image->window_x == static_cast<int32_t>(CW_USEDEFAULT) &&
                            image->window_y == static_cast<int32_t>(CW_USEDEFAULT) &&
                            image->window_width == static_cast<int32_t>(CW_USEDEFAULT) &&
                            image->window_height == static_cast<int32_t>(CW_USEDEFAULT);
      WINDOWPLACEMENT placement = {};
      placement.length = sizeof placement;
      GetWindowPlacement(image->hwnd, &placement);
      window.normal_place = placement.rcNormalPosition;
    }
    close_record(image);
    EXPECT_TRUE(gui_image_windows().empty());
    return window;
  }

  IniFileGuard ini_;
};

struct WindowKindCase {
  void* device;
  const char* value_name;
  const char* title;
};

const WindowKindCase KINDS[] = {
    {&g_device, "Image", ORDINARY_TITLE},
    {nullptr, "Tracer", TRACE_TITLE},
};

// A shown trace window keeps its placement fields up to date, so only the
// ordinary (minimised) window still shows that they were never set.
TEST_F(GarbageSettings, AnyStoredValueGivesTheDefaultOrTheRememberedPlace) {
  for (const WindowKindCase& kind : KINDS) {
    for (const ValueCase& c : value_cases()) {
      SCOPED_TRACE(std::string(kind.value_name) + ": " + c.what);
      ASSERT_TRUE(settings_key_plant(kind.value_name, c.type, c.stored.data(),
                                     static_cast<DWORD>(c.stored.size())));
      const OpenedWindow window = open_and_close(kind.device);
      ASSERT_TRUE(window.opened);
      EXPECT_EQ(window.title, kind.title);
      EXPECT_EQ(at_remembered_place(window), c.outcome == REMEMBERED_PLACE);
      if (c.outcome == DEFAULT_PLACE && kind.device) {
        EXPECT_TRUE(window.fields_unset);
      }
      EXPECT_GT(window.normal_place.right - window.normal_place.left, 0);
      EXPECT_GT(window.normal_place.bottom - window.normal_place.top, 0);
    }
  }
}

// Windows hands back a string value stored without its terminator as
// stored, which fits the buffer and is cut inside it; Wine adds a terminator,
// which makes the value one byte too large, so the default place is taken.
TEST_F(GarbageSettings, AStringFillingTheBufferWithoutTerminatorOpensAWindow) {
  const std::string stored = padded_placement(256);
  ASSERT_TRUE(
      settings_key_plant("Image", REG_SZ, stored.data(), static_cast<DWORD>(stored.size())));
  const OpenedWindow window = open_and_close(&g_device);
  ASSERT_TRUE(window.opened);
  EXPECT_EQ(window.title, ORDINARY_TITLE);
  EXPECT_TRUE(at_remembered_place(window) || window.fields_unset);
}

struct IniCase {
  const char* what;
  std::string content;
  std::string title;  // the title both kinds get; empty for each kind's built-in title
};

std::vector<IniCase> ini_cases() {
  return {
      {"no section", "Title=Loose proofs\r\n", ""},
      {"another section", "[Door]\r\nTitle=Not this\r\n", ""},
      {"a title of 10,000 characters", "[Window]\r\nTitle=" + std::string(10000, 'T') + "\r\n",
       std::string(TITLE_LIMIT, 'T')},
      {"no line end after the title", "[Window]\r\nTitle=Last line", "Last line"},
      {"binary garbage", random_bytes(4096, 3), ""},
      {"binary garbage that starts like UTF-16", "\xff\xfe" + random_bytes(4094, 4), ""},
      {"an empty file", "", ""},
  };
}

TEST_F(GarbageSettings, AnyIniFileGivesTheBuiltInOrTheConfiguredTitleCut) {
  for (const IniCase& c : ini_cases()) {
    SCOPED_TRACE(c.what);
    write_ini(c.content);
    for (const WindowKindCase& kind : KINDS) {
      const OpenedWindow window = open_and_close(kind.device);
      ASSERT_TRUE(window.opened) << kind.value_name;
      EXPECT_EQ(window.title, c.title.empty() ? kind.title : c.title);
    }
  }
}

// What the title of a key without a value is depends on how the profile
// reader takes such a line; whichever it is, the window opens with the
// built-in title or an empty one, and never with bytes from elsewhere.
TEST_F(GarbageSettings, ATitleKeyWithoutValueOpensAWindow) {
  const char* const contents[] = {"[Window]\r\nTitle\r\n", "[Window]\r\nTitle=\r\n",
                                  "[Window]\r\nTitle=\r\n[Window]\r\nTitle=Second\r\n"};
  for (const char* content : contents) {
    SCOPED_TRACE(content);
    write_ini(content);
    const OpenedWindow window = open_and_close(&g_device);
    ASSERT_TRUE(window.opened);
    EXPECT_TRUE(window.title.empty() || window.title == ORDINARY_TITLE) << window.title;
  }
}

TEST_F(GarbageSettings, ATitleOfBinaryBytesIsCutToTheTitleBuffer) {
  std::string title_bytes = random_bytes(600, 5);
  for (char& byte : title_bytes) {
    if (byte == '\0' || byte == '\r' || byte == '\n') byte = 'x';
  }
  write_ini("[Window]\r\nTitle=" + title_bytes + "\r\n");
  const OpenedWindow window = open_and_close(&g_device);
  ASSERT_TRUE(window.opened);
  EXPECT_LE(window.title.size(), TITLE_LIMIT);
  EXPECT_FALSE(window.title.empty());
}

}  // namespace

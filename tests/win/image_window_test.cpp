#include "gui/window/image_window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/settings/settings_win.h"
#include "image/format_word.h"
#include "support/win/gui_harness.h"
#include "support/win/ini_file.h"
#include "support/win/settings_key.h"
#include "support/win/system_menu.h"

namespace {

// Only the address counts: a non-null device gives an ordinary window, which opens minimised and
// uses the "Image" value, while a null device gives a trace window, shown normally, with the value
// "Tracer".
int g_device;

class ImageWindow : public GuiRecordTest {
 protected:
  DisplayImage* open(void* device) { return open_record(device); }
  void close(DisplayImage* image) { close_record(image); }
};

RECT window_rect(HWND hwnd) {
  RECT rect = {};
  GetWindowRect(hwnd, &rect);
  return rect;
}

// Gives back the raw bytes, so the terminator of a stored text counts in the length. An absent
// value becomes "(missing)", which no stored placement can equal.
std::string stored_value(const char* name) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!settings_key_read(name, &type, &data)) return "(missing)";
  return std::string(data.begin(), data.end());
}

// A failed ASSERT here returns from this helper only; the calling test records the failure but
// goes on.
void plant_placement(const char* name, const char* text) {
  ASSERT_TRUE(settings_key_plant_text(name, REG_SZ, text));
}

// Asks about the GUI thread by its id, because GetActiveWindow would tell only about the calling
// test thread. If the query fails, the zeroed structure makes the result null.
HWND gui_active_window() {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(gui_harness_start(), &info);
  return info.hwndActive;
}

TEST_F(ImageWindow, AnOrdinaryWindowOpensMinimisedWithoutBeingActivated) {
  DisplayImage* image = open(&g_device);
  ASSERT_TRUE(IsWindow(image->hwnd));
  EXPECT_TRUE(IsWindowVisible(image->hwnd));
  EXPECT_TRUE(IsIconic(image->hwnd));
  // Two different questions: the foreground window belongs to the whole desktop, the active window
  // to the GUI thread's own input state. The new window must be neither.
  EXPECT_NE(GetForegroundWindow(), image->hwnd);
  EXPECT_NE(gui_active_window(), image->hwnd);
  EXPECT_EQ(window_title(image->hwnd), "Tavrel Image");
  char class_name[64] = {};
  GetClassNameA(image->hwnd, class_name, sizeof class_name);
  EXPECT_STREQ(class_name, "Tavrel Image");
  EXPECT_NE(image->background_brush, nullptr);
}

TEST_F(ImageWindow, ATraceWindowIsShownNormally) {
  DisplayImage* image = open(nullptr);
  ASSERT_TRUE(IsWindow(image->hwnd));
  EXPECT_TRUE(IsWindowVisible(image->hwnd));
  EXPECT_FALSE(IsIconic(image->hwnd));
  EXPECT_FALSE(IsZoomed(image->hwnd));
  EXPECT_EQ(window_title(image->hwnd), "Tavrel Graphical Trace");
}

TEST_F(ImageWindow, TheTitleComesFromTheIniFileBesideTheProgram) {
  IniFileGuard ini;
  ASSERT_TRUE(ini.write("[Window]\r\nTitle=Galley proofs\r\n"));
  DisplayImage* ordinary = open(&g_device);
  DisplayImage* trace = open(nullptr);
  EXPECT_EQ(window_title(ordinary->hwnd), "Galley proofs");
  EXPECT_EQ(window_title(trace->hwnd), "Galley proofs");
}

TEST_F(ImageWindow, ATraceWindowOpensAtItsRememberedPlacement) {
  plant_placement("Tracer", "30 40 320 240");
  DisplayImage* image = open(nullptr);
  const RECT rect = window_rect(image->hwnd);
  EXPECT_EQ(rect.left, 30);
  EXPECT_EQ(rect.top, 40);
  EXPECT_EQ(rect.right - rect.left, 320);
  EXPECT_EQ(rect.bottom - rect.top, 240);
}

TEST_F(ImageWindow, AnOrdinaryWindowRestoresToItsRememberedPlacement) {
  // Both values are planted with different numbers, so a window reading the other kind's value
  // would show up at 300 300.
  plant_placement("Image", "10 20 640 480");
  plant_placement("Tracer", "300 300 200 150");
  DisplayImage* image = open(&g_device);
  EXPECT_EQ(image->window_x, 10);
  EXPECT_EQ(image->window_y, 20);
  EXPECT_EQ(image->window_width, 640);
  EXPECT_EQ(image->window_height, 480);
  // The window is minimised, so its current rectangle says nothing about where it will be
  // restored; rcNormalPosition does. It holds edges, not sizes: 10 + 640 = 650 and 20 + 480 = 500.
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  ASSERT_TRUE(GetWindowPlacement(image->hwnd, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(placement.rcNormalPosition.left, 10);
  EXPECT_EQ(placement.rcNormalPosition.top, 20);
  EXPECT_EQ(placement.rcNormalPosition.right, 650);
  EXPECT_EQ(placement.rcNormalPosition.bottom, 500);
}

TEST_F(ImageWindow, AnUnusablePlacementLeavesTheDefaultPlace) {
  const char* values[] = {
      "5000 5000 640 480",   // on no monitor's work area
      "-3000 10 640 480",    // on no monitor's work area
      "10 20 0 480",         // no width
      "10 20 640",           // three numbers
      "10 20 640 4800000000",
      "garbage",
  };
  for (const char* value : values) {
    // Planted anew in each round, because closing the window overwrites the value with its own
    // placement.
    plant_placement("Image", value);
    DisplayImage* image = open(&g_device);
    EXPECT_EQ(image->window_x, CW_USEDEFAULT) << value;
    EXPECT_EQ(image->window_y, CW_USEDEFAULT) << value;
    EXPECT_EQ(image->window_width, CW_USEDEFAULT) << value;
    EXPECT_EQ(image->window_height, CW_USEDEFAULT) << value;
    close(image);
  }
}

TEST_F(ImageWindow, ThePlacementIsStoredAtDestructionAndUsedByTheNextWindow) {
  DisplayImage* first = open(nullptr);
  MoveWindow(first->hwnd, 60, 70, 420, 310, TRUE);
  // The move is made from the test thread; the record must have taken the new width before the
  // close, whose stored text is checked next.
  ASSERT_TRUE(wait_until([&] { return first->window_width == 420; }));
  close(first);
  // 13 characters and the terminator make 14 bytes.
  EXPECT_EQ(stored_value("Tracer"), std::string("60 70 420 310", 14));
  EXPECT_EQ(stored_value("Image"), "(missing)");

  DisplayImage* second = open(nullptr);
  const RECT rect = window_rect(second->hwnd);
  EXPECT_EQ(rect.left, 60);
  EXPECT_EQ(rect.top, 70);
  // The right and bottom edges follow from the stored sizes: 60 + 420 = 480 and 70 + 310 = 380.
  EXPECT_EQ(rect.right, 480);
  EXPECT_EQ(rect.bottom, 380);
}

TEST_F(ImageWindow, AWindowThatWasNeverRestoredStoresNoPlacement) {
  DisplayImage* image = open(&g_device);
  close(image);
  // A value is written all the same: CW_USEDEFAULT four times, which is -2147483648 as a signed
  // 32-bit number. Four times 11 characters, three blanks and the terminator make 48 bytes. The
  // next window must read this as no placement.
  EXPECT_EQ(stored_value("Image"),
            std::string("-2147483648 -2147483648 -2147483648 -2147483648", 48));
  DisplayImage* next = open(&g_device);
  EXPECT_EQ(next->window_x, CW_USEDEFAULT);
  EXPECT_EQ(next->window_height, CW_USEDEFAULT);
}

// Sets the separation table as a size call for `format` with these names
// leaves it: every named separation used and visible.
void set_separations(DisplayImage* image, uint32_t format, const std::vector<std::string>& names) {
  image->format = format;
  for (int32_t i = 0; i < SEPARATION_COUNT; ++i) {
    Separation* separation = &image->separations[i];
    // An empty name, or a slot past the end of the list, counts as unused, yet its visible flag is
    // still set to 1 below. menu_present is not touched: it describes the menu, not the bitmap.
    const bool named = i < static_cast<int32_t>(names.size()) && !names[i].empty();
    separation->used = named;
    separation->visible = 1;
    snprintf(separation->name, sizeof separation->name, "%s", named ? names[i].c_str() : "");
  }
}

// The text is a borrowed pointer, so a string passed through c_str() must outlive the comparison.
struct ExpectedItem {
  UINT command;
  const char* text;
  bool checked;
};

// Compares by position, so the order of the items is checked too. The ASSERT on the size keeps the
// loop from indexing past the shorter list.
void expect_separation_items(HWND hwnd, const std::vector<ExpectedItem>& expected) {
  const std::vector<MenuItem> items = separation_menu_items(hwnd);
  ASSERT_EQ(items.size(), expected.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].command, expected[i].command) << "item " << i;
    EXPECT_EQ(items[i].text, expected[i].text) << "item " << i;
    EXPECT_EQ(items[i].checked, expected[i].checked) << "item " << i;
  }
}

// The command is the slot's index plus 3: slot 0 is 3, slot 3 is 6.
const std::vector<ExpectedItem> CMYK_ITEMS_CHECKED = {
    {3, "Cyan", true}, {4, "Magenta", true}, {5, "Yellow", true}, {6, "Black", true}};

bool show_as_gray_grayed(HWND hwnd) { return system_menu_item(hwnd, MENU_SHOW_AS_GRAY).grayed; }

TEST_F(ImageWindow, TheSystemMenuEndsWithTheProgramsFixedItems) {
  DisplayImage* image = open(&g_device);
  const std::vector<MenuItem> items = system_menu_items(image->hwnd);
  // The system's own items come first (Wine has 9, Windows 7): only what
  // follows them is checked.
  ASSERT_GE(items.size(), 4u);
  // Counting back from the end works because no separation has been set yet, so nothing follows
  // the fixed items. With 9 system items the menu has 13, and the first fixed one is at index 9.
  const MenuItem* fixed = &items[items.size() - 4];
  EXPECT_TRUE(fixed[0].separator);
  EXPECT_EQ(fixed[1].command, static_cast<UINT>(MENU_COPY_CLIPBOARD));
  EXPECT_EQ(fixed[1].text, "Copy to Clip&board");
  EXPECT_FALSE(fixed[1].grayed);
  EXPECT_EQ(fixed[2].command, static_cast<UINT>(MENU_SHOW_AS_GRAY));
  EXPECT_EQ(fixed[2].text, "Show as Gray");
  EXPECT_TRUE(fixed[2].grayed);
  EXPECT_TRUE(fixed[3].separator);
  expect_separation_items(image->hwnd, {});
}

TEST_F(ImageWindow, ACmykBitmapGetsOneCheckedItemPerColorant) {
  DisplayImage* image = open(&g_device);
  set_separations(image, FMT_CMYK | FMT_DEPTH_8, {"Cyan", "Magenta", "Yellow", "Black"});
  gui_post(IMAGE_MSG_SIZE, image);
  ASSERT_TRUE(gui_fence());
  expect_separation_items(image->hwnd, CMYK_ITEMS_CHECKED);
  // Four colorants are shown together; the grey view is offered only while exactly one is.
  EXPECT_TRUE(show_as_gray_grayed(image->hwnd));

  // The user hides three colorants: one is shown, so the grey view may be
  // chosen, and the check marks follow.
  for (int32_t i = 1; i < 4; ++i) image->separations[i].visible = 0;
  gui_post(IMAGE_MSG_SYNC, image);
  ASSERT_TRUE(gui_fence());
  expect_separation_items(image->hwnd, {{3, "Cyan", true},
                                        {4, "Magenta", false},
                                        {5, "Yellow", false},
                                        {6, "Black", false}});
  EXPECT_FALSE(show_as_gray_grayed(image->hwnd));

  // A size call shows every colorant again: so does the menu.
  set_separations(image, FMT_CMYK | FMT_DEPTH_8, {"Cyan", "Magenta", "Yellow", "Black"});
  gui_post(IMAGE_MSG_SIZE, image);
  ASSERT_TRUE(gui_fence());
  expect_separation_items(image->hwnd, CMYK_ITEMS_CHECKED);

  // Changing to RGB removes every separation item and greys the grey view.
  set_separations(image, FMT_RGB | FMT_DEPTH_8, {});
  gui_post(IMAGE_MSG_SIZE, image);
  ASSERT_TRUE(gui_fence());
  expect_separation_items(image->hwnd, {});
  EXPECT_TRUE(show_as_gray_grayed(image->hwnd));
  for (const Separation& separation : image->separations) EXPECT_EQ(separation.menu_present, 0);
}

TEST_F(ImageWindow, RenamedAndRemovedSeparationsChangeTheirItems) {
  DisplayImage* image = open(nullptr);
  const std::string long_name(63, 'L');
  set_separations(image, FMT_SEPARATION | FMT_DEPTH_8, {"Cyan", "Spot Orange", long_name});
  // Hidden before the first size message, so these items must be created without a check mark, not
  // merely lose it later.
  image->separations[0].visible = 0;
  image->separations[1].visible = 0;
  gui_post(IMAGE_MSG_SIZE, image);
  ASSERT_TRUE(gui_fence());
  expect_separation_items(image->hwnd,
                          {{3, "Cyan", false}, {4, "Spot Orange", false}, {5, long_name.c_str(), true}});
  // Only slot 2 counts as shown. The slots after it are still marked visible but unused, and must
  // not be counted.
  EXPECT_FALSE(show_as_gray_grayed(image->hwnd));

  snprintf(image->separations[0].name, SEPARATION_NAME_SIZE, "%s", "Process Cyan");
  image->separations[0].visible = 1;
  image->separations[1].name[0] = '\0';
  image->separations[1].used = 0;
  gui_post(IMAGE_MSG_PAGE, image);
  ASSERT_TRUE(gui_fence());
  // The renamed separation keeps its command 3 but now stands behind the untouched item 5, so
  // commands identify slots and not menu positions. Two colorants are shown now, which greys the
  // grey view again.
  expect_separation_items(image->hwnd, {{5, long_name.c_str(), true}, {3, "Process Cyan", true}});
  EXPECT_TRUE(show_as_gray_grayed(image->hwnd));
  EXPECT_EQ(image->separations[1].menu_present, 0);
}

TEST_F(ImageWindow, AWindowClosedByTheUserComesBackWithItsItemsAtTheNextRepaint) {
  DisplayImage* image = open(nullptr);
  set_separations(image, FMT_CMYK | FMT_DEPTH_8, {"Cyan", "Magenta", "Yellow", "Black"});
  gui_post(IMAGE_MSG_SIZE, image);
  ASSERT_TRUE(gui_fence());
  MoveWindow(image->hwnd, 40, 50, 300, 250, TRUE);
  // The old handle is kept apart, as the record's own changes when the window is made again.
  const HWND closed = image->hwnd;
  PostMessageA(closed, WM_CLOSE, 0, 0);
  ASSERT_TRUE(wait_until([&] { return !IsWindow(closed); }));
  EXPECT_EQ(stored_value("Tracer"), std::string("40 50 300 250", 14));

  gui_post(IMAGE_MSG_SYNC, image);
  ASSERT_TRUE(gui_fence());
  ASSERT_TRUE(IsWindow(image->hwnd));
  EXPECT_NE(image->hwnd, closed);
  const RECT rect = window_rect(image->hwnd);
  EXPECT_EQ(rect.left, 40);
  EXPECT_EQ(rect.top, 50);
  // The old system menu went with its window, so the fixed items and the separations must all be
  // built again, though no new size message was sent.
  EXPECT_EQ(system_menu_item(image->hwnd, MENU_COPY_CLIPBOARD).text, "Copy to Clip&board");
  expect_separation_items(image->hwnd, CMYK_ITEMS_CHECKED);
}

TEST_F(ImageWindow, AnOrdinaryWindowCreatedAgainIsMinimisedAgain) {
  DisplayImage* image = open(&g_device);
  const HWND closed = image->hwnd;
  PostMessageA(closed, WM_CLOSE, 0, 0);
  ASSERT_TRUE(wait_until([&] { return !IsWindow(closed); }));
  gui_post(IMAGE_MSG_SYNC, image);
  ASSERT_TRUE(gui_fence());
  ASSERT_TRUE(IsWindow(image->hwnd));
  EXPECT_TRUE(IsIconic(image->hwnd));
  // The repaint must replace the closed window, not add a second one for the same record.
  EXPECT_EQ(gui_image_windows().size(), 1u);
}

}  // namespace

/*
 * Checks which callbacks a host receives, and in what order, when a page is shown and closed. A
 * picture is parsed from text, device_show_page renders it band by band and reports through the
 * host's callback table, and the recording table keeps each call as text with its handle, device
 * and bitmap. The tests compare that global record with the expected sequence. A device must be
 * closed through device_close_page, which makes the last two calls.
 */
#include "display_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/format_word.h"
#include "pnm_parser.h"
#include "support/recording_callbacks.h"

namespace {

constexpr uint32_t GREY8 = FMT_GRAY | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t SEPARATION8 = FMT_SEPARATION | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;

// Only the address matters: it must come back unchanged as the handle of every recorded call.
int g_handle;
const DeviceHost HOST = {&g_recording_callbacks, &g_handle};

// The record and the update hook are globals shared by all tests, so they are reset before each
// one, and the hook is removed afterwards so that it cannot run in a later test.
class DisplayDevice : public testing::Test {
 protected:
  void SetUp() override {
    g_recorded_calls.clear();
    g_on_recorded_update = nullptr;
  }
  void TearDown() override { g_on_recorded_update = nullptr; }

  // The caller owns the picture and must free it. EXPECT is used because a gtest ASSERT cannot
  // stand in a function that returns a value.
  static Picture picture_from(const std::string& text) {
    Picture picture;
    char message[256] = "";
    EXPECT_EQ(pnm_parse(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &picture,
                        message, sizeof message),
              0)
        << message;
    return picture;
  }

  // The picture is freed before the device is returned, so whatever the tests read from the device
  // later must not depend on it. The result may be null, so callers assert on it first.
  static PageDevice* show(const std::string& text, const RenderSettings& settings) {
    Picture picture = picture_from(text);
    char message[256] = "";
    PageDevice* device = device_show_page(&HOST, &picture, &settings, message, sizeof message);
    EXPECT_NE(device, nullptr) << message;
    picture_free(&picture);
    return device;
  }
};

TEST_F(DisplayDevice, APageIsOpenedSizedRenderedInBandsAndClosedInOrder) {
  // Five rows in bands of 2 make three updates, of 2, 2 and 1 rows. The last setting adds one byte
  // of padding, which makes the raster 3 + 1 = 4.
  PageDevice* device = show("P2 3 5 255 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n", {GREY8, 2, 0, 1});
  ASSERT_NE(device, nullptr);
  device_close_page(&HOST, device);
  const std::vector<std::string> expected = {
      "open", "presize", "size 3 5 4 0x20802", "update", "update", "update",
      "sync", "page",    "preclose",           "close"};
  EXPECT_EQ(recorded_texts(device), expected);
  // The device is closed by now, so its pointer serves only as an identity here.
  for (const RecordedCall& call : g_recorded_calls) {
    EXPECT_EQ(call.handle, &g_handle);
    EXPECT_EQ(call.device, device);
  }
}

// The rows done when each update comes: grey 8, one byte a pixel, and the
// picture white, so a row is done when its byte is 255.
std::vector<int32_t> g_rows_done;

// Runs at each update but reads the earlier size call, which holds the dimensions and the bitmap.
// Rows are stored bottom first, so the loop goes down from the last bitmap row to visit the
// picture from its top. After the first band of 3 in 7 rows, done is 1110000 and the first 0 is at
// 3; with no 0 left, the count is the full height.
void count_rows_done(const RecordedCall& size_call) {
  int32_t width, height, raster;
  sscanf(size_call.text.c_str(), "size %d %d %d", &width, &height, &raster);
  std::string done;
  for (int32_t row = height - 1; row >= 0; --row)
    done += size_call.bitmap[row * raster] == 255 ? '1' : '0';
  g_rows_done.push_back(
      static_cast<int32_t>(done.find('0') == std::string::npos ? done.size() : done.find('0')));
  // Rows are done from the top down, with nothing below the band written.
  EXPECT_EQ(done.find('1', done.find('0')), std::string::npos) << done;
}

TEST_F(DisplayDevice, EachUpdateFollowsTheBandItReports) {
  // The fixture does not reset this list, so the test does it itself.
  g_rows_done.clear();
  g_on_recorded_update = count_rows_done;
  PageDevice* device = show("P2 1 7 255 255 255 255 255 255 255 255\n", {GREY8, 3, 0, 0});
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(g_rows_done, (std::vector<int32_t>{3, 6, 7}));
  device_close_page(&HOST, device);
}

TEST_F(DisplayDevice, ASeparationPageNamesItsInksAfterTheSizeCall) {
  // The comment line in the header describes channel 4, the first after the four process inks,
  // with its cyan, magenta, yellow and black amounts out of 65535. The single row is lower than
  // the band of 64, so one update is enough.
  const std::string spot_page =
      "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 5\nMAXVAL 255\nTUPLTYPE CMYK\n"
      "# SEPARATION 4 Orange 0 30000 65535 0\nENDHDR\n\x01\x02\x03\x04\x05";
  PageDevice* device = show(spot_page, {SEPARATION8, 64, 0, 0});
  ASSERT_NE(device, nullptr);
  const std::vector<std::string> expected = {"open",
                                             "presize",
                                             "size 1 1 8 0xa0800",
                                             "separation 0 Cyan 65535 0 0 0",
                                             "separation 1 Magenta 0 65535 0 0",
                                             "separation 2 Yellow 0 0 65535 0",
                                             "separation 3 Black 0 0 0 65535",
                                             "separation 4 Orange 0 30000 65535 0",
                                             "update",
                                             "sync",
                                             "page"};
  EXPECT_EQ(recorded_texts(device), expected);
  device_close_page(&HOST, device);
}

TEST_F(DisplayDevice, OtherFormatsNameNoInks) {
  PageDevice* device = show("P3 1 1 255 1 2 3\n", {FMT_CMYK | FMT_DEPTH_8, 64, 0, 0});
  ASSERT_NE(device, nullptr);
  for (const std::string& text : recorded_texts(device))
    EXPECT_EQ(text.find("separation"), std::string::npos);
  device_close_page(&HOST, device);
}

TEST_F(DisplayDevice, TheTraceDeviceHasANullDevicePointer) {
  device_open_trace(&HOST);
  device_sync_trace(&HOST);
  device_close_trace(&HOST);
  EXPECT_EQ(recorded_texts(nullptr),
            (std::vector<std::string>{"open", "sync", "preclose", "close"}));
  // Counts the calls for all devices, so one made with a pointer other than null would show up
  // here.
  EXPECT_EQ(g_recorded_calls.size(), 4u);
}

TEST_F(DisplayDevice, WithoutATableNothingIsCalledAndThePageIsStillRendered) {
  const DeviceHost no_table = {nullptr, &g_handle};
  Picture picture = picture_from("P2 1 1 255 7\n");
  const RenderSettings settings = {GREY8, 64, 0, 0};
  char message[256] = "";
  PageDevice* device = device_show_page(&no_table, &picture, &settings, message, sizeof message);
  picture_free(&picture);
  ASSERT_NE(device, nullptr);
  // The picture is already freed, so the pixel must come from the device's own bitmap, which is
  // read before the close.
  EXPECT_EQ(device->bitmap[0], 7);
  device_close_page(&no_table, device);
  EXPECT_TRUE(g_recorded_calls.empty());
}

}  // namespace

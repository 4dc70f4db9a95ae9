/*
 * Runs whole sessions on small picture files in the temporary directory and checks which calls
 * reach the display and the trace device. The recording callbacks append to the global
 * g_recorded_calls, which collects over all runs of one test. The fixture's run() passes arguments
 * and commands to session_run and keeps its error output; calls() and devices_opened() then
 * condense the log. Closing calls appear once session_finish has run, so tests that check them
 * call it themselves.
 */
#include "session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/recording_callbacks.h"

namespace {

class SessionTest : public testing::Test {
 protected:
  void SetUp() override {
    // The log is global and still holds the calls of an earlier test, so it is emptied before the
    // session can add its own.
    g_recorded_calls.clear();
    session_start(&session_, &g_recording_callbacks, &session_);
    grey_page_ = write_file("session_grey.pgm", "P2 2 1 255 0 255\n");
    colour_page_ = write_file("session_colour.ppm", "P3 1 3 255 255 0 0 0 255 0 0 0 255\n");
    // One pixel needs three samples, at least five bytes as digits with blanks between them; "1 2"
    // and its newline are four.
    bad_page_ = write_file("session_bad.ppm", "P3 1 1 255 1 2\n");
  }

  void TearDown() override {
    // Some tests have finished the session already, so session_finish has to put up with a second
    // call.
    session_finish(&session_);
    for (const std::string& path : files_) remove(path.c_str());
  }

  std::string write_file(const char* name, const std::string& contents) {
    const std::string path = testing::TempDir() + name;
    // Binary mode keeps the newlines as single bytes on Windows too.
    FILE* file = fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr) << path;
    fwrite(contents.data(), 1, contents.size(), file);
    fclose(file);
    files_.push_back(path);
    return path;
  }

  // Runs the session over the arguments with `input` as its commands;
  // keeps what it wrote on standard error.
  int32_t run(std::vector<std::string> arguments, const std::string& input = "") {
    arguments.insert(arguments.begin(), "tavrelc.exe");
    // The pointers lead into the strings of `arguments`, which must not be changed from here until
    // the session has run.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(&argument[0]);
    FILE* commands = tmpfile();
    EXPECT_NE(commands, nullptr);
    fwrite(input.data(), 1, input.size(), commands);
    // Writing left the position at the end of the file, where the session would find no commands.
    rewind(commands);
    testing::internal::CaptureStderr();
    const int32_t result =
        session_run(&session_, static_cast<int32_t>(argv.size()), argv.data(), commands);
    // This also ends the capture, so nothing between the two calls may return early.
    errors_ = testing::internal::GetCapturedStderr();
    fclose(commands);
    return result;
  }

  // The kinds of calls, "display open", "trace sync"..., leaving out updates.
  static std::vector<std::string> calls() {
    std::vector<std::string> texts;
    for (const RecordedCall& call : g_recorded_calls) {
      if (call.text == "update") continue;
      // A call without a device comes from the trace. Only the first word is kept, so "size 2 1 6
      // 0x20804" becomes "size"; a text without a blank is kept whole.
      texts.push_back(std::string(call.device ? "display " : "trace ") +
                      call.text.substr(0, call.text.find(' ')));
    }
    return texts;
  }

  // Lists devices in the order they were opened. An open of the trace device would add a null
  // entry, since its calls carry no device.
  static std::vector<void*> devices_opened() {
    std::vector<void*> devices;
    for (const RecordedCall& call : g_recorded_calls) {
      if (call.text == "open") devices.push_back(call.device);
    }
    return devices;
  }

  Session session_;
  std::string grey_page_, colour_page_, bad_page_;
  std::string errors_;
  std::vector<std::string> files_;
};

// The calls for a page on a new device; later pages of a job go without the open.
const std::vector<std::string> ONE_PAGE = {"display open", "display presize", "display size",
                                           "display sync", "display page"};

TEST_F(SessionTest, FilesBecomePagesInOrderThatCloseInOrderWhenTheSessionEnds) {
  // The result is TVAPI_OK and not TVAPI_QUIT: with files given and no commands option, the quit
  // is not acted on.
  EXPECT_EQ(run({grey_page_, "-dNOPAUSE", colour_page_}, "quit\n"), TVAPI_OK);
  EXPECT_EQ(errors_, "");
  const std::vector<void*> pages = devices_opened();
  ASSERT_EQ(pages.size(), 2u);
  // Entry 2 follows open and presize. The numbers are width, height, raster and format: two pixels
  // of three bytes make 6.
  EXPECT_EQ(recorded_texts(pages[0])[2], "size 2 1 6 0x20804");
  EXPECT_EQ(recorded_texts(pages[1])[2], "size 1 3 3 0x20804");
  session_finish(&session_);
  std::vector<std::string> expected = ONE_PAGE;
  expected.insert(expected.end(), ONE_PAGE.begin(), ONE_PAGE.end());
  for (const char* close :
       {"display preclose", "display close", "display preclose", "display close"})
    expected.push_back(close);
  EXPECT_EQ(calls(), expected);
  // The log ends with preclose and close of the first page, then of the second, so the third call
  // from the end is the first page's close.
  EXPECT_EQ(g_recorded_calls[g_recorded_calls.size() - 3].device, pages[0]);
  EXPECT_EQ(g_recorded_calls.back().device, pages[1]);
}

TEST_F(SessionTest, WithoutFilesCommandsAreReadUntilQuit) {
  // The command after quit must not be run, which is why one device is opened and not two.
  EXPECT_EQ(run({}, "(" + grey_page_ + ") run\nquit\n(" + colour_page_ + ") run\n"), TVAPI_QUIT);
  EXPECT_EQ(devices_opened().size(), 1u);
  EXPECT_EQ(calls(), ONE_PAGE);
}

TEST_F(SessionTest, TheEndOfTheInputEndsTheSessionWithoutAnError) {
  // The last line has no newline and has to be run all the same.
  EXPECT_EQ(run({}, "(" + grey_page_ + ") run"), TVAPI_OK);
  EXPECT_EQ(devices_opened().size(), 1u);
  EXPECT_EQ(run({}, ""), TVAPI_OK);
}

TEST_F(SessionTest, TheCommandsOptionReadsCommandsAfterTheFiles) {
  EXPECT_EQ(run({"-dStandinCommands", grey_page_}, "(" + colour_page_ + ") run\n"), TVAPI_OK);
  const std::vector<void*> pages = devices_opened();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(recorded_texts(pages[1])[2], "size 1 3 3 0x20804");
}

TEST_F(SessionTest, ADroppedFileCommandLineRunsTheFile) {
  // Carriage returns alone separate the commands here, and the empty line before the first is
  // passed over.
  EXPECT_EQ(run({}, "\r(" + grey_page_ + ") run\r"), TVAPI_OK);
  EXPECT_EQ(devices_opened().size(), 1u);
}

TEST_F(SessionTest, UnknownCommandsAndBadFilesInCommandsAreReportedAndSkipped) {
  EXPECT_EQ(
      run({}, "showpage\n(" + bad_page_ + ") run\n(x) print (y) run\n(" + grey_page_ + ") run\n"),
      TVAPI_OK);
  EXPECT_EQ(devices_opened().size(), 1u);
  EXPECT_EQ(errors_,
            "standin: unknown command showpage, skipped\n"
            "standin: " +
                bad_page_ +
                ": data is truncated: 5 bytes needed, 4 there\n"
                "standin: a path must be followed by run; the rest of the line is skipped\n");
}

TEST_F(SessionTest, ABadFileOnTheCommandLineIsFatalAndStopsTheRun) {
  // The page before the bad file is shown, but the one after it is not. The same error among the
  // commands would only be reported.
  EXPECT_EQ(run({grey_page_, bad_page_, colour_page_}, "quit\n"), TVAPI_FATAL);
  EXPECT_EQ(devices_opened().size(), 1u);
  EXPECT_EQ(errors_, "standin: " + bad_page_ + ": data is truncated: 5 bytes needed, 4 there\n");
}

TEST_F(SessionTest, AMissingFileIsFatal) {
  EXPECT_EQ(run({testing::TempDir() + "session_missing.ppm"}), TVAPI_FATAL);
  EXPECT_NE(errors_.find("session_missing.ppm: cannot open the file"), std::string::npos);
  EXPECT_TRUE(g_recorded_calls.empty());
}

TEST_F(SessionTest, BadOptionsAreFatalBeforeAnyPage) {
  EXPECT_EQ(run({"-dStandinBandHeight=0", grey_page_}), TVAPI_FATAL);
  EXPECT_EQ(errors_, "standin: -dStandinBandHeight= needs a number from 1 to 65535\n");
  EXPECT_TRUE(g_recorded_calls.empty());
}

TEST_F(SessionTest, PagesTakeTheRequestedFormatUnlessTheStandinFormatIsGiven) {
  // 139265 is 0x22001, with two bytes for a pixel, so the raster is 4. 133121 is 0x20801, with one
  // byte for a pixel, so two pixels and a pad of 3 make 5. Both runs add to the same log.
  run({"-dDisplayFormat=139265", grey_page_});
  run({"-dDisplayFormat=139265", "-dStandinFormat=133121", "-dStandinRasterPad=3", grey_page_});
  const std::vector<void*> pages = devices_opened();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(recorded_texts(pages[0])[2], "size 2 1 4 0x22001");
  EXPECT_EQ(recorded_texts(pages[1])[2], "size 2 1 5 0x20801");
}

TEST_F(SessionTest, AJobShowsEveryPageOnOneDeviceInItsOwnFormatAndSize) {
  // The list has two formats for four pages. The third page and the one opened by a command fall
  // back to the default 0x20804, with rasters of 2 * 3 = 6 and 1 * 3 = 3.
  EXPECT_EQ(run({"-dStandinJob", "-dStandinPageFormats=139265,133121", grey_page_, colour_page_,
                 grey_page_, "-dStandinCommands"},
                "(" + colour_page_ + ") run\n"),
            TVAPI_OK);
  EXPECT_EQ(errors_, "");
  const std::vector<void*> pages = devices_opened();
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> sizes;
  for (const std::string& text : recorded_texts(pages[0])) {
    // Matches at the start of the text only, so "presize" is left out.
    if (text.rfind("size", 0) == 0) sizes.push_back(text);
  }
  EXPECT_EQ(sizes, (std::vector<std::string>{"size 2 1 4 0x22001", "size 1 3 1 0x20801",
                                             "size 2 1 6 0x20804", "size 1 3 3 0x20804"}));
  session_finish(&session_);
  std::vector<std::string> expected = ONE_PAGE;
  // Each page after the first: ONE_PAGE without the open.
  for (int page = 1; page < 4; ++page)
    expected.insert(expected.end(), ONE_PAGE.begin() + 1, ONE_PAGE.end());
  expected.push_back("display preclose");
  expected.push_back("display close");
  EXPECT_EQ(calls(), expected);
}

TEST_F(SessionTest, TheTraceDeviceOpensFirstSyncsPerPageAndClosesLast) {
  EXPECT_EQ(run({"-dStandinTrace", grey_page_, colour_page_}), TVAPI_OK);
  session_finish(&session_);
  std::vector<std::string> expected = {"trace open"};
  for (int page = 0; page < 2; ++page) {
    expected.insert(expected.end(), ONE_PAGE.begin(), ONE_PAGE.end());
    // The sync of the trace follows the page call, once the page has been shown.
    expected.push_back("trace sync");
  }
  for (const char* close : {"display preclose", "display close", "display preclose",
                            "display close", "trace preclose", "trace close"})
    expected.push_back(close);
  EXPECT_EQ(calls(), expected);
}

}  // namespace

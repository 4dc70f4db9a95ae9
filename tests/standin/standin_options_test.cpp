#include "standin_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One parse result that outlives its arguments: files and message are copies, while options has
// been through standin_options_free.
struct Parsed {
  int32_t result;
  StandinOptions options;
  std::vector<std::string> files;
  std::string message;
};

Parsed parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "program.exe");
  std::vector<char*> argv;
  // The parser gets pointers into these strings, which are gone when this function returns;
  // whatever the tests need as text has to be copied before that.
  for (std::string& argument : arguments) argv.push_back(&argument[0]);
  Parsed parsed;
  char message[256] = "";
  parsed.result = standin_options_parse(static_cast<int32_t>(argv.size()), argv.data(),
                                        &parsed.options, message, sizeof message);
  parsed.message = message;
  // The loop and the free also run after a refusal, so the parser must leave file_count and the
  // rest of the options valid when it returns -1.
  for (int32_t i = 0; i < parsed.options.file_count; ++i)
    parsed.files.push_back(parsed.options.files[i]);
  standin_options_free(&parsed.options);
  return parsed;
}

// Format, band delay, band height, raster pad, trace, commands.
std::vector<int64_t> settings_of(const StandinOptions& options) {
  // Widened to int64_t so that the unsigned format and the signed settings fit one vector without
  // changing value.
  return {options.format,     options.band_delay_ms, options.band_height,
          options.raster_pad, options.trace,         options.commands};
}

// A gate's name of 63 characters, with blanks: the longest that is taken.
const std::string LONGEST_GATE = "tavrel band gate " + std::string(46, 'g');

TEST(StandinOptions, DefaultsWithoutOptions) {
  const Parsed parsed = parse({});
  ASSERT_EQ(parsed.result, 0) << parsed.message;
  // A format of 0x20804 and bands of 64 rows; everything else starts at 0.
  EXPECT_EQ(settings_of(parsed.options), (std::vector<int64_t>{0x20804, 0, 64, 0, 0, 0}));
  EXPECT_STREQ(parsed.options.band_gate, "");
  EXPECT_TRUE(parsed.files.empty());
}

TEST(StandinOptions, ReadsEveryOptionAndKeepsFilesInOrder) {
  // -dNOPAUSE, -dDisplayResolution and the empty argument are passed over without an error and do
  // not count as files. A blank inside a gate's name or a file name is kept.
  const Parsed parsed =
      parse({"-dDisplayFormat=139265", "a.ppm", "-dNOPAUSE", "-dDisplayResolution=96",
             "-dStandinBandDelay=25", "-dStandinBandHeight=7", "", "-dStandinRasterPad=5",
             "-dStandinTrace", "-dStandinCommands", "-dStandinBandGate=" + LONGEST_GATE, "b c.pam"});
  ASSERT_EQ(parsed.result, 0) << parsed.message;
  EXPECT_EQ(settings_of(parsed.options), (std::vector<int64_t>{139265, 25, 7, 5, 1, 1}));
  EXPECT_EQ(parsed.options.band_gate, LONGEST_GATE);
  EXPECT_EQ(parsed.files, (std::vector<std::string>{"a.ppm", "b c.pam"}));
}

TEST(StandinOptions, AJobTakesItsPageFormatsInOrder) {
  // Hexadecimal and decimal numbers may be mixed in one list; 133121 is 0x20801.
  Parsed parsed = parse({"-dStandinJob", "-dStandinPageFormats=0x20804,133121,0x20808"});
  ASSERT_EQ(parsed.result, 0) << parsed.message;
  EXPECT_EQ(parsed.options.job, 1);
  EXPECT_EQ(std::vector<uint32_t>(parsed.options.page_formats,
                                  parsed.options.page_formats + parsed.options.page_format_count),
            (std::vector<uint32_t>{0x20804, 133121, 0x20808}));
  parsed = parse({});
  EXPECT_EQ(parsed.options.job, 0);
  EXPECT_EQ(parsed.options.page_format_count, 0);
  std::string sixteen = "-dStandinPageFormats=0x20804";
  // Starts at 1 because the text above already holds the first format. One more than
  // STANDIN_MOST_PAGE_FORMATS is refused as a whole and not cut short.
  for (int i = 1; i < STANDIN_MOST_PAGE_FORMATS; ++i) sixteen += ",0x20804";
  parsed = parse({sixteen});
  ASSERT_EQ(parsed.result, 0) << parsed.message;
  EXPECT_EQ(parsed.options.page_format_count, STANDIN_MOST_PAGE_FORMATS);
  EXPECT_EQ(parse({sixteen + ",0x20804"}).result, -1);
}

TEST(StandinOptions, TheStandinFormatWinsOverTheDisplayFormatWhereverItStands) {
  // 133124 is 0x20804, so the result would differ if the display format had won. Both orders are
  // tried, since a parser that kept the last value would pass one of them.
  EXPECT_EQ(parse({"-dStandinFormat=0x80808", "-dDisplayFormat=133124"}).options.format, 0x80808u);
  EXPECT_EQ(parse({"-dDisplayFormat=133124", "-dStandinFormat=133121"}).options.format, 133121u);
}

TEST(StandinOptions, RefusesBadValuesFormatsAndUnknownStandinOptions) {
  struct Case {
    std::string argument;
    const char* message;
  };
  // 4294967296 is 2 to the power 32, one more than a 32-bit format can hold, and the number of
  // twenty nines passes 64 bits as well, so neither may wrap into a valid value. Formats are
  // reported in decimal: 0x2002 appears as 8194. A list of page formats is refused when it is
  // empty, ends in a comma, has a gap or uses another separator. An unknown option is an error
  // here because it begins with -dStandin.
  const Case cases[] = {
      {"-dStandinBandHeight=0", "-dStandinBandHeight= needs a number from 1 to 65535"},
      {"-dStandinBandHeight=12x", "-dStandinBandHeight= needs a number"},
      {"-dStandinBandHeight=", "-dStandinBandHeight= needs a number"},
      {"-dStandinBandDelay=-5", "-dStandinBandDelay= needs a number from 0 to 10000"},
      {"-dStandinBandDelay=10001", "-dStandinBandDelay= needs a number"},
      {"-dStandinRasterPad=4097", "-dStandinRasterPad= needs a number from 0 to 4096"},
      {"-dDisplayFormat=4294967296", "-dDisplayFormat= needs a number"},
      {"-dStandinFormat=99999999999999999999", "-dStandinFormat= needs a number"},
      {"-dStandinFormat=0x2002", "format 8194 is not one the program can show"},
      {"-dDisplayFormat=3", "format 3 is not one the program can show"},
      {"-dStandinTracing", "unknown option -dStandinTracing"},
      {"-dStandinBandGate=", "-dStandinBandGate= needs a name of 1 to 63 characters"},
      {"-dStandinBandGate=" + LONGEST_GATE + "g", "-dStandinBandGate= needs a name"},
      {"-dStandinPageFormats=", "-dStandinPageFormats= needs up to 16 formats"},
      {"-dStandinPageFormats=0x20804,", "-dStandinPageFormats= needs up to 16 formats"},
      {"-dStandinPageFormats=0x20804,,133121", "-dStandinPageFormats= needs up to 16"},
      {"-dStandinPageFormats=0x20804;133121", "-dStandinPageFormats= needs up to 16"},
      {"-dStandinPageFormats=0x2002", "-dStandinPageFormats= needs up to 16 formats the program"},
      {"-dStandinPageFormats=4294967296", "-dStandinPageFormats= needs up to 16"},
  };
  for (const Case& c : cases) {
    const Parsed parsed = parse({c.argument});
    EXPECT_EQ(parsed.result, -1) << c.argument;
    // The expected text may be any part of the message, so several cases give just its beginning.
    EXPECT_NE(parsed.message.find(c.message), std::string::npos)
        << c.argument << ": " << parsed.message;
  }
}

}  // namespace

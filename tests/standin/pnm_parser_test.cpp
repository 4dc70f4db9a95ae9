/*
 * Feeds whole Netpbm files, built as byte strings, to pnm_parse and checks the picture or the
 * refusal that comes back. parse() is the way in for the tests that work in memory: it bundles
 * result, picture and message so that a table of cases can be checked in one loop. A picture that
 * parsed well holds samples and has to go through picture_free after the checks, while a refused
 * one must come back with a null sample pointer. spot_pam builds CMYK files for the tests of extra
 * ink planes. The last test goes through pnm_read_file and a real file instead.
 */
#include "pnm_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/literal_bytes.h"

namespace {

// Nothing here frees the picture: the struct has no destructor, so a test that gets result 0 calls
// picture_free itself.
struct Parsed {
  int32_t result;
  Picture picture;
  std::string message;
};

// The length comes from bytes.size() and not from a terminator, so zero bytes among raw samples
// reach the parser. No field of the picture is set here; the tests rely on pnm_parse for whatever
// they read from it, also after a refusal.
Parsed parse(const std::string& bytes) {
  Parsed parsed;
  // Starts empty, so that making a std::string of it is well defined even if a successful parse
  // leaves it untouched.
  char message[256] = "";
  parsed.result = pnm_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                            &parsed.picture, message, sizeof message);
  parsed.message = message;
  return parsed;
}

std::vector<uint16_t> samples_of(const Picture& picture) {
  // The channel count includes alpha: the RGB_ALPHA case has 3 colour channels but 1 x 1 x 4 = 4
  // samples. The cast stands first so that the whole product is worked out in size_t.
  const size_t count = static_cast<size_t>(picture.width) * picture.height * picture.channels;
  return std::vector<uint16_t>(picture.samples, picture.samples + count);
}

struct GoodCase {
  const char* name;
  std::string bytes;
  int32_t width, height, kind, colour_channels, has_alpha;
  std::vector<uint16_t> samples;
};

// A sample becomes value x 65535 / maxval, rounded to nearest. Maxval 255 gives a factor of 257,
// so 128 becomes 32896; with maxval 2 the value 1 lies at 32767.5 and goes up to 32768. Two-byte
// samples have the high byte first. A set PBM bit gives 0, but a PAM BLACKANDWHITE sample of 1
// gives 65535. A raw PBM row of 9 pixels takes two bytes: 0x80 0x80 is black, seven whites, black,
// then seven bits of padding.
TEST(PnmParser, ReadsEveryFormatAndScalesSamplesToSixteenBits) {
  const GoodCase cases[] = {
      {"plain PBM, a set bit is black",
       "P1\n3 1\n1 0 1\n",
       3,
       1,
       PICTURE_GREY,
       1,
       0,
       {0, 65535, 0}},
      {"plain PBM digits need no blanks",
       "P1 2 2 0110",
       2,
       2,
       PICTURE_GREY,
       1,
       0,
       {65535, 0, 0, 65535}},
      {"raw PBM rows are padded to bytes",
       literal_bytes("P4\n9 2\n\x80\x80\x7f\x00"),
       9,
       2,
       PICTURE_GREY,
       1,
       0,
       {0, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 0, 65535, 0, 0, 0, 0, 0, 0, 0, 65535}},
      {"plain PGM with comments in the header",
       "P2 # size\n2 1\n# maxval\n15\n0 15\n",
       2,
       1,
       PICTURE_GREY,
       1,
       0,
       {0, 65535}},
      {"plain PGM rounds to the nearest level",
       "P2\n2 1\n2\n1 2\n",
       2,
       1,
       PICTURE_GREY,
       1,
       0,
       {32768, 65535}},
      {"raw PGM",
       literal_bytes("P5\n2 1\n255\n\x00\x80"),
       2,
       1,
       PICTURE_GREY,
       1,
       0,
       {0, 128 * 257}},
      {"raw PGM with two-byte samples",
       literal_bytes("P5\n1 1\n65535\n\x12\x34"),
       1,
       1,
       PICTURE_GREY,
       1,
       0,
       {0x1234}},
      {"plain PPM", "P3\n1 1\n255\n255 0 128\n", 1, 1, PICTURE_RGB, 3, 0, {65535, 0, 128 * 257}},
      {"raw PPM",
       literal_bytes("P6\n1 1\n255\n\xff\x00\x00"),
       1,
       1,
       PICTURE_RGB,
       3,
       0,
       {65535, 0, 0}},
      {"PAM grey",
       literal_bytes("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\n"
                     "ENDHDR\n\x00\xff"),
       2,
       1,
       PICTURE_GREY,
       1,
       0,
       {0, 65535}},
      {"PAM black and white, 1 is white",
       literal_bytes("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 1\nTUPLTYPE BLACKANDWHITE\n"
                     "ENDHDR\n\x00\x01"),
       2,
       1,
       PICTURE_GREY,
       1,
       0,
       {0, 65535}},
      {"PAM RGB with alpha",
       literal_bytes("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\n"
                     "ENDHDR\n\x01\x02\x03\x04"),
       1,
       1,
       PICTURE_RGB,
       3,
       1,
       {257, 514, 771, 1028}},
      {"PAM grey with alpha",
       literal_bytes("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\nTUPLTYPE GRAYSCALE_ALPHA\n"
                     "ENDHDR\n\x10\xff"),
       1,
       1,
       PICTURE_GREY,
       1,
       1,
       {16 * 257, 65535}},
      {"PAM CMYK",
       literal_bytes("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE CMYK\nENDHDR\n"
                     "\xff\x00\x80\x01"),
       1,
       1,
       PICTURE_CMYK,
       4,
       0,
       {65535, 0, 128 * 257, 257}},
  };
  for (const GoodCase& c : cases) {
    Parsed parsed = parse(c.bytes);
    // Ends the test at the first refused case, because there are no samples to compare after a
    // refusal.
    ASSERT_EQ(parsed.result, 0) << c.name << ": " << parsed.message;
    EXPECT_EQ(parsed.picture.width, c.width) << c.name;
    EXPECT_EQ(parsed.picture.height, c.height) << c.name;
    EXPECT_EQ(parsed.picture.kind, c.kind) << c.name;
    EXPECT_EQ(parsed.picture.colour_channels, c.colour_channels) << c.name;
    EXPECT_EQ(parsed.picture.has_alpha, c.has_alpha) << c.name;
    // The total channel count has no check of its own; a wrong one gives a vector of another
    // length and fails here.
    EXPECT_EQ(samples_of(parsed.picture), c.samples) << c.name;
    picture_free(&parsed.picture);
  }
}

// Builds a 1 x 1 CMYK file whose depth may go beyond the four process planes. The comments must be
// whole lines with their own line ends, since ENDHDR follows them directly.
std::string spot_pam(const std::string& comments, int depth) {
  std::string header = "P7\nWIDTH 1\nHEIGHT 1\nDEPTH " + std::to_string(depth) +
                       "\nMAXVAL 255\nTUPLTYPE CMYK\n" + comments + "ENDHDR\n";
  // At maxval 255 the one pixel takes one byte a plane, so the data has the exact length. A byte
  // more or less would be a second reason to refuse the file and could hide the one a case is
  // after.
  return header + std::string(depth, '\x40');
}

// Planes 0 to 3 are the process inks, so plane 4 lands in spots[0] and plane 5 in spots[1]. Plane
// 5 is named first to show that the number decides and not the order. The amounts are cyan,
// magenta, yellow and black.
TEST(PnmParser, SpotPlanesTakeTheirNamesAndAmountsFromSeparationComments) {
  Parsed parsed =
      parse(spot_pam("# SEPARATION 5 Green 65535 0 65535 0\n"
                     "#SEPARATION 4 Orange 0 30000 65535 0\n",
                     6));
  ASSERT_EQ(parsed.result, 0) << parsed.message;
  EXPECT_EQ(parsed.picture.colour_channels, 6);
  EXPECT_STREQ(parsed.picture.spots[0].name, "Orange");
  EXPECT_EQ(parsed.picture.spots[0].cyan, 0);
  EXPECT_EQ(parsed.picture.spots[0].magenta, 30000);
  EXPECT_EQ(parsed.picture.spots[0].yellow, 65535);
  EXPECT_EQ(parsed.picture.spots[0].black, 0);
  EXPECT_STREQ(parsed.picture.spots[1].name, "Green");
  EXPECT_EQ(parsed.picture.spots[1].cyan, 65535);
  picture_free(&parsed.picture);
}

// Four process planes and the spot planes 4 to 7 make eight. At depth 9 there is also a plane 8,
// which a SEPARATION comment cannot name.
TEST(PnmParser, EightInksAreTheMostAPageCanHave) {
  const std::string names =
      "# SEPARATION 4 A 1 2 3 4\n# SEPARATION 5 B 1 2 3 4\n"
      "# SEPARATION 6 C 1 2 3 4\n# SEPARATION 7 D 1 2 3 4\n";
  Parsed eight = parse(spot_pam(names, 8));
  EXPECT_EQ(eight.result, 0) << eight.message;
  picture_free(&eight.picture);
  EXPECT_EQ(parse(spot_pam(names, 9)).result, -1);
}

struct BadCase {
  const char* name;
  std::string bytes;
  const char* message;  // a part of the reason given
};

// Some cases depend on exact lengths. Plain samples need a digit each and a blank between them, so
// three need 5 bytes and "3 4" with its line end has 4. Four need 7: "1 2 3" with four line ends
// has 9, passes that count and fails later for holding 3 samples. Messages number samples from 0,
// so the 11 after the 3 is sample 1. Raw 0x65 is 101 against maxval 100, and 03 e9 is 1001 against
// 1000.
TEST(PnmParser, RefusesBadFilesWithAReason) {
  // Lacks only TUPLTYPE and ENDHDR, which the cases add. DEPTH 3 fits RGB, so three data bytes
  // complete the file and a fourth is garbage.
  const std::string pam_head = "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\n";
  const BadCase cases[] = {
      {"empty", "", "not a Netpbm file"},
      {"other magic", "P8\n1 1\n", "not a Netpbm file"},
      {"not Netpbm", "GIF89a", "not a Netpbm file"},
      {"header cut short", "P6\n1 ", "header ends before the height"},
      {"width not a number", "P6\nx 1\n255\n", "width is not a number"},
      {"width with a sign", "P6\n-1 1\n255\n", "width is not a number"},
      {"width zero", "P5\n0 1\n255\n", "width must be 1"},
      {"height beyond the side limit", "P5\n1 70000\n255\n", "height must be 1"},
      {"width overflowing 32 bits", "P5\n99999999999999999999 1\n255\n", "width is too large"},
      {"sizes whose product overflows", "P6\n65535 65535\n255\n", "more than"},
      {"maxval 0", "P5\n1 1\n0\n\x00", "maxval must be 1 to 65535"},
      {"maxval above 65535", "P5\n1 1\n65536\n\x00\x00", "maxval must be 1 to 65535"},
      {"no blank after maxval", "P5\n1 1\n255", "without a blank"},
      {"raw data truncated", literal_bytes("P6\n2 1\n255\n\x01\x02\x03"), "truncated"},
      {"raw PBM truncated", "P4\n9 2\n\x80", "truncated"},
      {"raw trailing garbage", literal_bytes("P5\n1 1\n255\n\x01\x02"), "trailing garbage"},
      {"raw sample above maxval", literal_bytes("P5\n1 1\n100\n\x65"), "above maxval"},
      {"two-byte sample above maxval", literal_bytes("P5\n1 1\n1000\n\x03\xe9"), "above maxval"},
      {"plain sample above maxval", "P2\n2 1\n10\n3 11\n", "sample 1 is not a number"},
      {"plain data truncated", "P2\n3 1\n10\n3 4\n", "truncated"},
      {"plain data ends early", "P2\n2 2\n10\n1 2 3\n\n\n\n", "data ends after 3"},
      {"plain sample not a number", "P3\n1 1\n255\n1 2 x\n", "sample 2 is not a number"},
      {"plain trailing garbage", "P2\n1 1\n10\n3 4\n", "trailing garbage"},
      {"plain PBM bad digit", "P1\n2 1\n0 2\n", "not 0 or 1"},
      {"PAM without TUPLTYPE", pam_head + "ENDHDR\n\x01\x02\x03", "TUPLTYPE missing"},
      {"PAM unknown TUPLTYPE", pam_head + "TUPLTYPE HSV\nENDHDR\n\x01\x02\x03", "unknown TUPLTYPE"},
      {"PAM TUPLTYPE twice", pam_head + "TUPLTYPE RGB\nTUPLTYPE RGB\nENDHDR\n\x01\x02\x03",
       "TUPLTYPE given twice"},
      {"PAM depth against tuple type", pam_head + "TUPLTYPE GRAYSCALE\nENDHDR\n\x01\x02\x03",
       "DEPTH does not fit"},
      {"PAM field missing", "P7\nWIDTH 1\nHEIGHT 1\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n\x01",
       "DEPTH missing"},
      {"PAM field twice", "P7\nWIDTH 1\nWIDTH 1\n", "WIDTH given twice"},
      {"PAM field with text after it", "P7\nWIDTH 1 2\n", "WIDTH has text after"},
      {"PAM unknown field", "P7\nCOLOUR 3\n", "unknown header field"},
      {"PAM without ENDHDR", pam_head + "TUPLTYPE RGB\n", "without ENDHDR"},
      {"PAM black and white with a large maxval",
       "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nTUPLTYPE BLACKANDWHITE\nENDHDR\n\x01",
       "BLACKANDWHITE needs MAXVAL 1"},
      {"PAM trailing garbage", pam_head + "TUPLTYPE RGB\nENDHDR\n\x01\x02\x03\x04",
       "trailing garbage"},
      {"spot plane without a name", spot_pam("", 5), "plane 4 has no SEPARATION comment"},
      {"name for a plane not there",
       spot_pam("# SEPARATION 4 A 0 0 0 0\n# SEPARATION 5 Green 0 0 0 0\n", 5),
       "plane 5, which is not there"},
      {"plane named twice", spot_pam("# SEPARATION 4 A 0 0 0 0\n# SEPARATION 4 B 0 0 0 0\n", 5),
       "named twice"},
      {"process plane named", spot_pam("# SEPARATION 3 Black 0 0 0 0\n", 5), "plane from 4 to 7"},
      {"amount above 65535", spot_pam("# SEPARATION 4 Orange 0 65536 0 0\n", 5), "four amounts"},
      {"amount missing", spot_pam("# SEPARATION 4 Orange 0 0 0\n", 5), "four amounts"},
      {"name too long", spot_pam("# SEPARATION 4 " + std::string(64, 'n') + " 0 0 0 0\n", 5),
       "name of 1 to 63"},
      {"text after the amounts", spot_pam("# SEPARATION 4 Orange 0 0 0 0 0\n", 5),
       "text after its amounts"},
  };
  for (const BadCase& c : cases) {
    Parsed parsed = parse(c.bytes);
    EXPECT_EQ(parsed.result, -1) << c.name;
    // A part of the message is enough, but it has to be the right reason: a case also fails when
    // another check refuses the file first.
    EXPECT_NE(parsed.message.find(c.message), std::string::npos)
        << c.name << ": " << parsed.message;
    // A refusal leaves nothing to free, which is why these pictures are dropped without
    // picture_free.
    EXPECT_EQ(parsed.picture.samples, nullptr) << c.name;
  }
}

TEST(PnmParser, AHugeSizeInATinyFileIsRefusedBeforeAllocating) {
  // 5000 x 5000 pixels of 16-bit RGB would need 150 MB; the file has 3 bytes.
  Parsed parsed = parse(literal_bytes("P6\n5000 5000\n65535\n\x01\x02\x03"));
  EXPECT_EQ(parsed.result, -1);
  // Sides of 5000 pass the limits on side and total size, so the refusal comes from comparing the
  // bytes needed with the 3 that are there.
  EXPECT_NE(parsed.message.find("truncated"), std::string::npos) << parsed.message;
}

TEST(PnmParser, ReadsAFileAndReportsAMissingOne) {
  const std::string path = testing::TempDir() + "pnm_parser_test.pgm";
  // Binary mode keeps each line end a single byte on Windows too.
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  fputs("P2\n1 1\n255\n255\n", file);
  fclose(file);
  Picture picture;
  char message[128] = "";
  ASSERT_EQ(pnm_read_file(path.c_str(), &picture, message, sizeof message), 0) << message;
  EXPECT_EQ(picture.samples[0], 65535);
  picture_free(&picture);
  remove(path.c_str());
  // Reading the same path after its removal gives a name that is known to be missing. The message
  // is the bare reason; the session puts the path in front when it reports one.
  EXPECT_EQ(pnm_read_file(path.c_str(), &picture, message, sizeof message), -1);
  EXPECT_STREQ(message, "cannot open the file");
}

}  // namespace

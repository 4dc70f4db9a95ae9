/*
 * Parses small pictures written as PNM text, encodes them in the bitmap formats and compares the
 * bytes. The first tests fix exact layouts, row order, padding and row sizes. The later ones use
 * the program's own code as the reference: format_describe decides which formats must be accepted,
 * and page_convert_row turns encoded rows back into the colours that are shown. A picture from
 * picture_from belongs to the test, which has to call picture_free once it has encoded it.
 */
#include "pixel_encoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "image/format_word.h"
#include "pnm_parser.h"
#include "render/bitmap_setup.h"
#include "render/convert_row.h"
#include "support/literal_bytes.h"

namespace {

constexpr uint32_t BOTTOM = FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t RGB24 = FMT_RGB | FMT_DEPTH_8 | BOTTOM;
constexpr uint32_t NATIVE16 = FMT_NATIVE | FMT_DEPTH_16 | BOTTOM;

// A parse error is recorded as a failure with the parser's message, but the picture is returned
// all the same and the test goes on. The size is passed along with the data, so zero bytes among
// the samples are kept.
Picture picture_from(const std::string& text) {
  Picture picture;
  char message[256] = "";
  const int32_t result = pnm_parse(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                   &picture, message, sizeof message);
  EXPECT_EQ(result, 0) << message << " in " << text;
  return picture;
}

// Builds a one-row CMYK picture with one byte per sample, the samples following the header
// directly. The depth is four plus the number of spot inks, and the comments carry a SEPARATION
// line for each of these. Samples with a zero byte need a std::string of known length, since a
// plain literal would end at the first zero; the tests pass those through literal_bytes.
std::string cmyk_pam(int width, int depth, const std::string& comments,
                     const std::string& samples) {
  return "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT 1\nDEPTH " + std::to_string(depth) +
         "\nMAXVAL 255\nTUPLTYPE CMYK\n" + comments + "ENDHDR\n" + samples;
}

// Encodes a one-row picture and returns the row without its padding.
std::vector<uint8_t> encode_one_row(const Picture& picture, uint32_t format) {
  // With a pad of 0 the raster is exactly the bytes of the pixels.
  const int32_t raster = encoder_raster(format, picture.width, 0);
  EXPECT_GT(raster, 0) << std::hex << format;
  // A refused format gives -1, which cannot size a vector; the empty row then fails the comparison
  // in the test as well.
  if (raster <= 0) return {};
  // The 0xAA fill makes a byte that the encoder leaves unwritten show up, such as an extra byte
  // that is expected to be 0.
  std::vector<uint8_t> row(raster, 0xAA);
  encode_rows(&picture, format, row.data(), raster, 0, 1);
  return row;
}

// The picture is PNM text and the bytes are the whole expected row, including extra bytes and
// unused bits.
struct LayoutCase {
  const char* name;
  uint32_t format;
  std::string picture;
  std::vector<uint8_t> bytes;
};

TEST(PixelEncoder, LaysOutEveryFormatTheProgramShows) {
  // In 5-5-5 red fills the five bits above ten others, 0x7C00; in 5-6-5 it sits above eleven,
  // 0xF800. As 8-bit grey it is 255 * 299 / 1000 = 76 with the fraction dropped.
  const std::string red = "P3 1 1 255 255 0 0\n";
  // Three different components, so that a swapped order or a shifted extra byte changes the
  // result.
  const std::string colour = "P3 1 1 255 10 20 30\n";
  // Ink 4 is the fifth sample of a pixel, after the four process inks. The numbers after its name
  // are its cyan, magenta, yellow and black out of 65535, so a full tint adds 255 * 30000 / 65535
  // = 116 to magenta and 255 to yellow.
  const std::string orange_spot = "# SEPARATION 4 Orange 0 30000 65535 0\n";
  // CMYK 200 100 50 25 gives red (255 - 200) * (255 - 25) / 255 = 49. The other way, RGB 200 100
  // 50 has black 255 - 200 = 55 and magenta (200 - 100) * 255 / 200 = 127. In CMYK 1 a pixel is
  // four bits with cyan highest: red is magenta and yellow, 0110; blue is cyan and magenta, 1100;
  // black is 0001. Together they make 0x6C 0x10, the last half byte being unused. A separation
  // pixel takes eight bytes, and those without an ink are 0.
  const LayoutCase cases[] = {
      {"native 1, black is index 1, leftmost pixel highest",
       FMT_NATIVE | FMT_DEPTH_1 | BOTTOM,
       "P1 9 1 1 0 0 0 0 0 0 0 1\n",
       {0x80, 0x80}},
      {"native 4, red and blue",
       FMT_NATIVE | FMT_DEPTH_4 | BOTTOM,
       "P3 2 1 255 255 0 0 0 0 255\n",
       {0xC9}},
      {"native 4, light grey is index 7",
       FMT_NATIVE | FMT_DEPTH_4 | BOTTOM,
       "P2 1 1 255 170\n",
       {0x70}},
      {"native 8, red is in the colour cube", FMT_NATIVE | FMT_DEPTH_8 | BOTTOM, red, {48}},
      {"native 8, mid grey is on the grey ramp",
       FMT_NATIVE | FMT_DEPTH_8 | BOTTOM,
       "P2 1 1 255 128\n",
       {80}},
      {"native 16, 5-5-5, high byte first", NATIVE16, red, {0x7C, 0x00}},
      {"native 16, 5-5-5, low byte first", NATIVE16 | FMT_LOW_BYTE_FIRST, red, {0x00, 0x7C}},
      {"native 16, 5-6-5, low byte first",
       NATIVE16 | FMT_LOW_BYTE_FIRST | FMT_RGB565,
       red,
       {0x00, 0xF8}},
      {"native 16, 5-6-5, high byte first, green",
       NATIVE16 | FMT_RGB565,
       "P3 1 1 255 0 255 0\n",
       {0x07, 0xE0}},
      {"native 16, 5-5-5, blue", NATIVE16, "P3 1 1 255 0 0 255\n", {0x00, 0x1F}},
      {"grey 1, light and dark", FMT_GRAY | FMT_DEPTH_1 | BOTTOM, "P2 2 1 255 200 50\n", {0x80}},
      {"grey 4, white and the first step",
       FMT_GRAY | FMT_DEPTH_4 | BOTTOM,
       "P2 2 1 255 255 17\n",
       {0xF1}},
      {"grey 8 weighs red by 299", FMT_GRAY | FMT_DEPTH_8 | BOTTOM, red, {76}},
      {"RGB, red first", RGB24, colour, {10, 20, 30}},
      {"RGB, blue first", RGB24 | FMT_LOW_BYTE_FIRST, colour, {30, 20, 10}},
      {"RGB, extra byte first", RGB24 | FMT_EXTRA_FIRST, colour, {0, 10, 20, 30}},
      {"RGB, extra byte last", RGB24 | FMT_EXTRA_LAST, colour, {10, 20, 30, 0}},
      {"RGB, filler first", RGB24 | FMT_FILLER_FIRST, colour, {0, 10, 20, 30}},
      {"RGB, filler last", RGB24 | FMT_FILLER_LAST, colour, {10, 20, 30, 0}},
      {"RGB, blue first, extra byte first",
       RGB24 | FMT_LOW_BYTE_FIRST | FMT_EXTRA_FIRST,
       colour,
       {0, 30, 20, 10}},
      {"RGB, blue first, extra byte last",
       RGB24 | FMT_LOW_BYTE_FIRST | FMT_EXTRA_LAST,
       colour,
       {30, 20, 10, 0}},
      {"RGB, blue first, filler first",
       RGB24 | FMT_LOW_BYTE_FIRST | FMT_FILLER_FIRST,
       colour,
       {0, 30, 20, 10}},
      {"RGB, blue first, filler last",
       RGB24 | FMT_LOW_BYTE_FIRST | FMT_FILLER_LAST,
       colour,
       {30, 20, 10, 0}},
      {"RGB from CMYK by the subtractive rule",
       RGB24,
       cmyk_pam(1, 4, "", "\xc8\x64\x32\x19"),
       {49, 139, 184}},
      {"RGB from alpha over white",
       RGB24,
       "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\n"
       "TUPLTYPE GRAYSCALE_ALPHA\nENDHDR\n" +
           std::string(1, '\0') + "\x80",
       {127, 127, 127}},
      {"CMYK 8 keeps CMYK pixels",
       FMT_CMYK | FMT_DEPTH_8 | BOTTOM,
       cmyk_pam(1, 4, "", "\xc8\x64\x32\x19"),
       {200, 100, 50, 25}},
      {"CMYK 8 from red", FMT_CMYK | FMT_DEPTH_8 | BOTTOM, red, {0, 255, 255, 0}},
      {"CMYK 8 from a colour, black extracted",
       FMT_CMYK | FMT_DEPTH_8 | BOTTOM,
       "P3 1 1 255 200 100 50\n",
       {0, 127, 191, 55}},
      {"CMYK 8 adds a spot ink's process amounts",
       FMT_CMYK | FMT_DEPTH_8 | BOTTOM,
       cmyk_pam(1, 5, orange_spot, literal_bytes("\x10\0\0\0\xff")),
       {16, 116, 255, 0}},
      {"CMYK 1, first pixel in the high half",
       FMT_CMYK | FMT_DEPTH_1 | BOTTOM,
       "P3 3 1 255 255 0 0 0 0 255 0 0 0\n",
       {0x6C, 0x10}},
      {"CMYK 1 prints an ink from a tint of 128 on, not at 127",
       FMT_CMYK | FMT_DEPTH_1 | BOTTOM,
       cmyk_pam(2, 4, "", "\x80\x7f\x80\x7f\x7f\x80\x7f\x80"),
       {0xA5}},
      {"separation, one tint per ink",
       FMT_SEPARATION | FMT_DEPTH_8 | BOTTOM,
       cmyk_pam(1, 5, orange_spot, "\x01\x02\x03\x04\x05"),
       {1, 2, 3, 4, 5, 0, 0, 0}},
      {"separation from red",
       FMT_SEPARATION | FMT_DEPTH_8 | BOTTOM,
       red,
       {0, 255, 255, 0, 0, 0, 0, 0}},
  };
  for (const LayoutCase& c : cases) {
    Picture picture = picture_from(c.picture);
    EXPECT_EQ(encode_one_row(picture, c.format), c.bytes) << c.name;
    picture_free(&picture);
  }
}

TEST(PixelEncoder, RowsGoBottomFirstWithZeroedPadding) {
  Picture picture = picture_from("P2 1 3 255 0 128 255\n");
  const uint32_t format = FMT_GRAY | FMT_DEPTH_8 | BOTTOM;
  // One grey byte plus three bytes of padding. The padding starts as 0xAA here, so the zeros
  // expected below must have been written by the encoder.
  const int32_t raster = encoder_raster(format, 1, 3);
  ASSERT_EQ(raster, 4);
  std::vector<uint8_t> bitmap(3 * raster, 0xAA);
  encode_rows(&picture, format, bitmap.data(), raster, 0, 3);
  const std::vector<uint8_t> expected = {255, 0, 0, 0, 128, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(bitmap, expected);
  picture_free(&picture);
}

TEST(PixelEncoder, ABandWritesOnlyItsOwnRows) {
  Picture picture = picture_from("P2 1 4 255 1 2 3 4\n");
  const uint32_t format = FMT_GRAY | FMT_DEPTH_8 | BOTTOM;
  std::vector<uint8_t> bitmap(4, 0xAA);
  // The last two arguments are the first picture row and the number of rows. The pointer is to the
  // whole bitmap, not to the band: picture row y lands in bitmap row 4 - 1 - y, so bands can be
  // written separately into one bitmap.
  encode_rows(&picture, format, bitmap.data(), 1, 1, 2);
  // Picture rows 1 and 2 are bitmap rows 2 and 1.
  const std::vector<uint8_t> expected = {0xAA, 3, 2, 0xAA};
  EXPECT_EQ(bitmap, expected);
  picture_free(&picture);
}

TEST(PixelEncoder, RasterIsTheRowOfTheFormatPlusPadding) {
  struct Case {
    uint32_t format;
    int32_t width, pad, raster;
  };
  // Pixels are packed and the row is rounded up to whole bytes before the pad is added: three
  // 4-bit pixels are 12 bits, so 2 bytes, and with a pad of 1 the raster is 3. The result is -1
  // for a format that cannot be encoded, for a negative pad, and for a pad that would take the sum
  // past int32_t.
  const Case cases[] = {
      {RGB24, 5, 0, 15},
      {RGB24, 5, 3, 18},
      {RGB24 | FMT_FILLER_LAST | FMT_LOW_BYTE_FIRST, 3, 0, 12},
      {FMT_NATIVE | FMT_DEPTH_1 | BOTTOM, 9, 0, 2},
      {FMT_NATIVE | FMT_DEPTH_4 | BOTTOM, 3, 1, 3},
      {NATIVE16, 3, 0, 6},
      {FMT_CMYK | FMT_DEPTH_1 | BOTTOM, 3, 0, 2},
      {FMT_SEPARATION | FMT_DEPTH_8 | BOTTOM, 65535, 0, 524280},
      {FMT_GRAY | FMT_DEPTH_16 | BOTTOM, 1, 0, -1},
      {0x3 | FMT_DEPTH_8, 1, 0, -1},
      {FMT_SEPARATION | FMT_DEPTH_1, 1, 0, -1},
      {RGB24, 1, -1, -1},
      {RGB24, 1, INT32_MAX, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encoder_raster(c.format, c.width, c.pad), c.raster)
        << std::hex << c.format << std::dec << " width " << c.width << " pad " << c.pad;
  }
}

TEST(PixelEncoder, EncodesExactlyTheFormatsTheProgramShowsWithTheirRowSize) {
  const uint32_t kinds[] = {FMT_NATIVE, FMT_GRAY, FMT_RGB, FMT_CMYK, FMT_SEPARATION, 0x3};
  const uint32_t depths[] = {FMT_DEPTH_1, 0x200, FMT_DEPTH_4, FMT_DEPTH_8, FMT_DEPTH_16};
  const uint32_t extras[] = {FMT_EXTRA_NONE, FMT_EXTRA_FIRST, FMT_EXTRA_LAST, FMT_FILLER_FIRST,
                             FMT_FILLER_LAST};
  const uint32_t flag_sets[] = {0, FMT_LOW_BYTE_FIRST, FMT_RGB565, FMT_LOW_BYTE_FIRST | FMT_RGB565};
  // Counted because the comparison in the loop would also hold if both sides refused all 600
  // combinations.
  int32_t accepted = 0;
  for (uint32_t kind : kinds) {
    for (uint32_t depth : depths) {
      for (uint32_t extra : extras) {
        for (uint32_t flags : flag_sets) {
          const uint32_t format = kind | depth | extra | flags | BOTTOM;
          FormatInfo info;
          const bool shown = format_describe(format, &info) == 0;
          // Seven pixels do not fill whole bytes at the small depths, so the rounding is compared
          // too: 28 bits of a 4-bit format need 4 bytes.
          const int32_t expected =
              shown ? static_cast<int32_t>(format_row_bytes(7, info.source_bits)) : -1;
          EXPECT_EQ(encoder_raster(format, 7, 0), expected) << std::hex << format;
          accepted += shown ? 1 : 0;
        }
      }
    }
  }
  // Kinds and depths of 11 shown pairs, each with every extra byte and flag.
  EXPECT_EQ(accepted, 11 * 5 * 4);
}

TEST(PixelEncoder, CmykFromRgbGivesTheColourBackUnderTheSubtractiveRule) {
  const uint32_t format = FMT_CMYK | FMT_DEPTH_8 | BOTTOM;
  // The strides 15, 17 and 5 all divide 255, so each component reaches both 0 and 255.
  for (int r = 0; r < 256; r += 15) {
    for (int g = 0; g < 256; g += 17) {
      for (int b = 0; b < 256; b += 5) {
        Picture picture = picture_from("P3 1 1 255 " + std::to_string(r) + " " + std::to_string(g) +
                                       " " + std::to_string(b) + "\n");
        const std::vector<uint8_t> cmyk = encode_one_row(picture, format);
        const int rgb[3] = {r, g, b};
        for (int i = 0; i < 3; ++i) {
          // For 200 100 50, encoded as 0 127 191 55, green comes back as 128 * 200 / 255 = 100.
          // Both directions drop fractions, hence the tolerance of 1.
          const int shown = (255 - cmyk[i]) * (255 - cmyk[3]) / 255;
          EXPECT_LE(abs(shown - rgb[i]), 1) << r << " " << g << " " << b << " component " << i;
        }
        picture_free(&picture);
      }
    }
  }
}

// What the program shows of a converted row, as blue, green, red.
std::vector<uint8_t> shown_by_the_program(const Picture& picture, uint32_t format) {
  DisplayImage image = {};
  image.format = format;
  image.header.biWidth = picture.width;
  SpotInk inks[PICTURE_MAX_INKS];
  const int32_t count = picture_inks(&picture, inks);
  // The ink table is filled for separation formats alone; RGB and CMYK rows are converted with all
  // entries unused.
  for (int32_t j = 0; j < count && (format & FMT_COLOR_MASK) == FMT_SEPARATION; ++j) {
    image.separations[j].used = 1;
    image.separations[j].cyan = inks[j].cyan;
    image.separations[j].magenta = inks[j].magenta;
    image.separations[j].yellow = inks[j].yellow;
    image.separations[j].black = inks[j].black;
  }
  // Without this the zeroed image would mark the inks as hidden, and their tints would be missing
  // from the colours.
  for (Separation& separation : image.separations) separation.visible = 1;
  const std::vector<uint8_t> row = encode_one_row(picture, format);
  // Three bytes for each pixel, with no padding at the end of the row.
  std::vector<uint8_t> shown(3 * picture.width);
  page_convert_row(page_of_record(&image), shown.data(), row.data(), convert_best_level());
  return shown;
}

TEST(PixelEncoder, TheProgramShowsConvertedFormatsInTheColoursOfTheRgbRendering) {
  const std::string spots =
      "# SEPARATION 4 Orange 0 30000 65535 0\n"
      "# SEPARATION 5 Green 60000 0 65535 10000\n";
  const std::string pictures[] = {
      "P3 3 1 255 10 20 30 255 0 0 200 100 50\n",
      cmyk_pam(2, 4, "", literal_bytes("\xc8\x64\x32\x19\x00\xff\x80\x00")),
      cmyk_pam(2, 6, spots, literal_bytes("\x10\x00\x00\x00\xff\x00\x00\x20\x00\x40\x80\xc0")),
  };
  // The RGB formats differ in component order and extra byte, which the conversion has to undo
  // before the colours can agree.
  const uint32_t formats[] = {
      RGB24,
      RGB24 | FMT_EXTRA_FIRST,
      RGB24 | FMT_LOW_BYTE_FIRST | FMT_EXTRA_LAST,
      FMT_CMYK | FMT_DEPTH_8 | BOTTOM,
      FMT_SEPARATION | FMT_DEPTH_8 | BOTTOM,
  };
  for (const std::string& text : pictures) {
    Picture picture = picture_from(text);
    // Blue comes first here because that is the order in which page_convert_row delivers its
    // pixels.
    const std::vector<uint8_t> expected = encode_one_row(picture, RGB24 | FMT_LOW_BYTE_FIRST);
    for (uint32_t format : formats) {
      // Turning RGB into inks and back may be off by one, so the exact comparison is made only for
      // pictures that hold CMYK already.
      if ((format & FMT_COLOR_MASK) != FMT_RGB && picture.kind != PICTURE_CMYK) continue;
      EXPECT_EQ(shown_by_the_program(picture, format), expected)
          << std::hex << format << " " << text;
    }
    picture_free(&picture);
  }
}

}  // namespace

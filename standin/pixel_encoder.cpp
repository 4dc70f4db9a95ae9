/*
 * Turns rows of 16-bit samples into the bytes of a bitmap format. encode_rows describes the format
 * once in an Encoder, picks the row function for its layout, then clears and fills one row after
 * another. The row functions get their pixels through pixel_rgb, pixel_tints or pixel_cmyk, which
 * reduce samples to 8 bits and convert between colour models. Clearing has to come first, because
 * packed pixels are ORed into the row and padding is not written again. The Encoder lives for one
 * call, so a page can be encoded in separate bands.
 */
#include "pixel_encoder.h"

#include <cstring>

#include "image/format_word.h"
#include "image/palette.h"

namespace {

enum : int32_t { MAX_PALETTE = 256 };

// What every row of one encode_rows call shares.
struct Encoder {
  const Picture* picture;
  FormatInfo info;
  SpotInk inks[PICTURE_MAX_INKS];
  int32_t ink_count;
  uint8_t palette[MAX_PALETTE][3];
  int32_t palette_count;
};

typedef void (*RowEncoder)(const Encoder* encoder, int32_t y, uint8_t* row);

// Rounds to the nearest level: 32768 gives 8388607 / 65535 = 128, and 65535 gives 255. The largest
// sum stays well within 32 bits.
uint8_t to_byte(uint16_t sample) { return static_cast<uint8_t>((sample * 255u + 32767u) / 65535u); }

// --- Colours of one pixel ----------------------------------------------------

void cmyk_to_rgb(const uint8_t cmyk[4], uint8_t rgb[3]) {
  // A component is the light that both its ink and black let through: no ink and black 55 give 255
  // * 200 / 255 = 200.
  for (int32_t i = 0; i < 3; ++i)
    rgb[i] = static_cast<uint8_t>((255 - cmyk[i]) * (255 - cmyk[3]) / 255);
}

void rgb_to_cmyk(const uint8_t rgb[3], uint8_t cmyk[4]) {
  const int32_t largest =
      rgb[0] > rgb[1] ? (rgb[0] > rgb[2] ? rgb[0] : rgb[2]) : (rgb[1] > rgb[2] ? rgb[1] : rgb[2]);
  cmyk[3] = static_cast<uint8_t>(255 - largest);
  for (int32_t i = 0; i < 3; ++i) {
    // For 200, 100, 0 the largest is 200, so black is 55 and the inks are 0, 127 and 255;
    // cmyk_to_rgb then gives back 200, 100, 0. A black pixel has largest 0, which would divide by
    // zero, and gets black ink alone.
    cmyk[i] = largest == 0 ? 0 : static_cast<uint8_t>(255 - (rgb[i] * 255 + largest / 2) / largest);
  }
}

// Tints of the picture's inks; only for CMYK pictures.
void pixel_ink_tints(const Encoder* encoder, int32_t x, int32_t y,
                     uint8_t tints[PICTURE_MAX_INKS]) {
  const uint16_t* samples = picture_pixel(encoder->picture, x, y);
  for (int32_t j = 0; j < encoder->ink_count; ++j) tints[j] = to_byte(samples[j]);
}

// Process-ink amounts of a set of tints, each ink adding its share.
void tints_to_cmyk(const Encoder* encoder, const uint8_t* tints, uint8_t cmyk[4]) {
  uint32_t sums[4] = {0, 0, 0, 0};
  for (int32_t j = 0; j < encoder->ink_count; ++j) {
    const SpotInk* ink = &encoder->inks[j];
    const uint16_t amounts[4] = {ink->cyan, ink->magenta, ink->yellow, ink->black};
    // A process ink has 65535 as its own amount and adds its tint unchanged; a spot ink of tint
    // 128 with 32768 of cyan adds 64. Sums can pass 255 where inks overlap, hence the wide type
    // here and the clamp below.
    for (int32_t i = 0; i < 4; ++i) sums[i] += tints[j] * amounts[i] / 65535u;
  }
  for (int32_t i = 0; i < 4; ++i) cmyk[i] = static_cast<uint8_t>(sums[i] > 255 ? 255 : sums[i]);
}

void pixel_rgb(const Encoder* encoder, int32_t x, int32_t y, uint8_t rgb[3]) {
  const Picture* picture = encoder->picture;
  const uint16_t* samples = picture_pixel(picture, x, y);
  if (picture->kind == PICTURE_CMYK) {
    uint8_t tints[PICTURE_MAX_INKS];
    uint8_t cmyk[4];
    pixel_ink_tints(encoder, x, y, tints);
    tints_to_cmyk(encoder, tints, cmyk);
    cmyk_to_rgb(cmyk, rgb);
    return;
  }
  // A grey picture repeats its single channel; alpha, if present, is the channel after the
  // colours.
  for (int32_t i = 0; i < 3; ++i) rgb[i] = to_byte(samples[picture->kind == PICTURE_RGB ? i : 0]);
  if (!picture->has_alpha) return;
  const uint32_t alpha = to_byte(samples[picture->colour_channels]);
  // Black at alpha 128 gives (0 + 255 * 127 + 127) / 255 = 127.
  for (int32_t i = 0; i < 3; ++i)
    rgb[i] = static_cast<uint8_t>((rgb[i] * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Tints of the encoder's inks: a CMYK picture's own, or process inks made
// from the colour of any other picture.
void pixel_tints(const Encoder* encoder, int32_t x, int32_t y, uint8_t tints[PICTURE_MAX_INKS]) {
  if (encoder->picture->kind == PICTURE_CMYK) {
    pixel_ink_tints(encoder, x, y, tints);
    return;
  }
  uint8_t rgb[3];
  pixel_rgb(encoder, x, y, rgb);
  // Fills the first four tints only, which matches the ink_count of a grey or RGB picture; entries
  // past ink_count stay unset.
  rgb_to_cmyk(rgb, tints);
}

void pixel_cmyk(const Encoder* encoder, int32_t x, int32_t y, uint8_t cmyk[4]) {
  uint8_t tints[PICTURE_MAX_INKS];
  pixel_tints(encoder, x, y, tints);
  tints_to_cmyk(encoder, tints, cmyk);
}

uint8_t grey_of(const uint8_t rgb[3]) {
  // The weights add up to 1000, so three equal components come back unchanged.
  return static_cast<uint8_t>((299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2] + 500) / 1000);
}

int32_t nearest_palette_index(const Encoder* encoder, const uint8_t rgb[3]) {
  int32_t best = 0;
  int32_t best_distance = INT32_MAX;
  // The greatest possible distance is 3 * 255 * 255 = 195075, so the first entry always replaces
  // INT32_MAX; an empty palette gives index 0.
  for (int32_t i = 0; i < encoder->palette_count; ++i) {
    int32_t distance = 0;
    for (int32_t c = 0; c < 3; ++c) {
      const int32_t difference = rgb[c] - encoder->palette[i][c];
      distance += difference * difference;
    }
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

// --- Rows of each layout -------------------------------------------------------

// Packs a value of `bits` bits (1, 4 or 8), the leftmost pixel in the most
// significant bits of its byte, as a Windows DIB does.
void put_packed(uint8_t* row, int32_t x, int32_t bits, uint32_t value) {
  // For x = 3 at 4 bits, bit is 12: byte 1, shift 0, the low half. The bits must be zero
  // beforehand, and a value wider than `bits` would spill into the neighbouring pixel.
  const int32_t bit = x * bits;
  row[bit / 8] |= static_cast<uint8_t>(value << (8 - bits - bit % 8));
}

void encode_palette_row(const Encoder* encoder, int32_t y, uint8_t* row) {
  const int32_t bits = encoder->info.source_bits;
  // Neighbouring pixels mostly share a colour: search the palette once for them.
  uint8_t last[3] = {0, 0, 0};
  // Forces a search for the first pixel, which may itself be the 0, 0, 0 that `last` starts with.
  int32_t last_index = -1;
  for (int32_t x = 0; x < encoder->picture->width; ++x) {
    uint8_t rgb[3];
    pixel_rgb(encoder, x, y, rgb);
    if (last_index < 0 || memcmp(rgb, last, 3) != 0) {
      last_index = nearest_palette_index(encoder, rgb);
      memcpy(last, rgb, 3);
    }
    put_packed(row, x, bits, static_cast<uint32_t>(last_index));
  }
}

void encode_grey_row(const Encoder* encoder, int32_t y, uint8_t* row) {
  const int32_t bits = encoder->info.source_bits;
  const uint32_t largest = (1u << bits) - 1;
  for (int32_t x = 0; x < encoder->picture->width; ++x) {
    uint8_t rgb[3];
    pixel_rgb(encoder, x, y, rgb);
    // Rounds to the nearest level: at 4 bits grey 128 becomes 2047 / 255 = 8, and at 1 bit 127
    // becomes 0 and 128 becomes 1.
    put_packed(row, x, bits, (grey_of(rgb) * largest + 127) / 255);
  }
}

void encode_rgb16_row(const Encoder* encoder, int32_t y, uint8_t* row) {
  const bool five_six_five = layout_info(encoder->info.layout).word.rgb565;
  const bool low_first = layout_info(encoder->info.layout).word.low_byte_first;
  const uint32_t green_largest = five_six_five ? 63 : 31;
  const int32_t red_shift = five_six_five ? 11 : 10;
  for (int32_t x = 0; x < encoder->picture->width; ++x) {
    uint8_t rgb[3];
    pixel_rgb(encoder, x, y, rgb);
    const uint32_t red = (rgb[0] * 31u + 127) / 255;
    const uint32_t green = (rgb[1] * green_largest + 127) / 255;
    const uint32_t blue = (rgb[2] * 31u + 127) / 255;
    // Full red is 31 << 11 = 0xF800 in 5-6-5, stored as 00 F8 when the low byte comes first. In
    // the 5-5-5 layouts the top bit stays 0.
    const uint32_t word = red << red_shift | green << 5 | blue;
    row[2 * x] = static_cast<uint8_t>(low_first ? word & 0xFF : word >> 8);
    row[2 * x + 1] = static_cast<uint8_t>(low_first ? word >> 8 : word & 0xFF);
  }
}

// The extra byte of a four-byte pixel stays 0, as the row was cleared.
void encode_rgb_row(const Encoder* encoder, int32_t y, uint8_t* row) {
  const LayoutInfo& layout = layout_info(encoder->info.layout);
  for (int32_t x = 0; x < encoder->picture->width; ++x) {
    uint8_t rgb[3];
    pixel_rgb(encoder, x, y, rgb);
    uint8_t* pixel = row + x * layout.bytes;
    pixel[layout.rgb.red] = rgb[0];
    pixel[layout.rgb.green] = rgb[1];
    pixel[layout.rgb.blue] = rgb[2];
  }
}

void encode_cmyk8_row(const Encoder* encoder, int32_t y, uint8_t* row) {
  for (int32_t x = 0; x < encoder->picture->width; ++x) pixel_cmyk(encoder, x, y, row + 4 * x);
}

void encode_cmyk1_row(const Encoder* encoder, int32_t y, uint8_t* row) {
  for (int32_t x = 0; x < encoder->picture->width; ++x) {
    uint8_t cmyk[4];
    pixel_cmyk(encoder, x, y, cmyk);
    uint32_t nibble = 0;
    // Cyan ends up in the highest bit: inks 255, 0, 200, 10 give binary 1010.
    for (int32_t i = 0; i < 4; ++i) nibble = nibble << 1 | (cmyk[i] >= 128 ? 1 : 0);
    put_packed(row, x, 4, nibble);
  }
}

void encode_separation_row(const Encoder* encoder, int32_t y, uint8_t* row) {
  for (int32_t x = 0; x < encoder->picture->width; ++x) {
    // A pixel takes eight bytes however many inks there are; with five inks the last three are
    // zeroed.
    uint8_t* tints = row + PICTURE_MAX_INKS * x;
    pixel_tints(encoder, x, y, tints);
    memset(tints + encoder->ink_count, 0, PICTURE_MAX_INKS - encoder->ink_count);
  }
}

RowEncoder row_encoder(const FormatInfo& info) {
  switch (info.layout) {
    case LAYOUT_XRGB16_HIGH_FIRST:
    case LAYOUT_XRGB16_LOW_FIRST:
    case LAYOUT_RGB16_HIGH_FIRST:
    case LAYOUT_RGB16_LOW_FIRST:
      return encode_rgb16_row;
    case LAYOUT_CMYK32:
      return encode_cmyk8_row;
    case LAYOUT_CMYK4:
      return encode_cmyk1_row;
    case LAYOUT_SEPARATIONS64:
      return encode_separation_row;
    case LAYOUT_INDEX1:
    case LAYOUT_INDEX4:
    case LAYOUT_INDEX8:
      return info.palette == PALETTE_GREY ? encode_grey_row : encode_palette_row;
    default:
      return encode_rgb_row;
  }
}

void prepare_encoder(Encoder* encoder, const Picture* picture, uint32_t format) {
  memset(encoder, 0, sizeof *encoder);
  encoder->picture = picture;
  format_describe(format, &encoder->info);
  encoder->ink_count = picture_inks(picture, encoder->inks);
  // Grey rows are written as levels; the other palettes are searched.
  encoder->palette_count = encoder->info.palette == PALETTE_GREY ? 0 : encoder->info.color_count;
  for (int32_t i = 0; i < encoder->palette_count; ++i) {
    format_palette_entry(format, i, &encoder->palette[i][0], &encoder->palette[i][1],
                         &encoder->palette[i][2]);
  }
}

}  // namespace

int32_t encoder_raster(uint32_t format, int32_t width, int32_t pad) {
  FormatInfo info;
  if (format_describe(format, &info) < 0 || pad < 0) return -1;
  // Needs source_bits from format_describe, so it follows that check; the sum with pad is made in
  // 64 bits before it is compared with the int32_t limit.
  const int64_t bytes = format_row_bytes(width, info.source_bits);
  if (bytes < 0 || bytes + pad > INT32_MAX) return -1;
  return static_cast<int32_t>(bytes + pad);
}

void encode_rows(const Picture* picture, uint32_t format, uint8_t* bitmap, int32_t raster,
                 int32_t first_row, int32_t row_count) {
  Encoder encoder;
  prepare_encoder(&encoder, picture, format);
  const RowEncoder encode = row_encoder(encoder.info);
  for (int32_t y = first_row; y < first_row + row_count; ++y) {
    // In a picture 100 rows high, row 0 starts 99 rasters into the bitmap and row 99 at its start.
    uint8_t* row =
        bitmap + static_cast<size_t>(picture->height - 1 - y) * static_cast<size_t>(raster);
    memset(row, 0, static_cast<size_t>(raster));
    encode(&encoder, y, row);
  }
}

// Writes the stand-in's sample pages into the folder given as its argument:
//   test_card.ppm   640 x 480 RGB: border, colour bars, grey steps, colour ramp
//   grey_ramp.pgm   512 x 128 grey, 16-bit samples, black to white
//   cmyk_page.pam   400 x 300 CMYK: one ramp per ink and overlapping inks
//   spot_page.pam   400 x 300 CMYK with two spot inks, Orange and Green
//   large_page.ppm  2000 x 1600 RGB grid, larger than a 1280 x 1024 screen
// Built and run on the build machine by make_samples.sh.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Samples run row by row from the top, with a pixel's channels side by side, which is the order of
// a raw PPM or PAM raster, so the writers can put out the vector as it stands.
struct Image {
  int width;
  int height;
  int channels;
  std::vector<uint8_t> samples;
};

// The first cast makes the whole product a size_t. Zero means black in RGB but no ink in CMYK, so
// a new CMYK page is blank paper.
Image new_image(int width, int height, int channels) {
  return {width, height, channels, std::vector<uint8_t>(size_t(width) * height * channels, 0)};
}

// Nothing is range-checked; x and y must lie inside the image. In a 640-wide RGB image, pixel (2,
// 1) starts at sample (640 + 2) * 3 = 1926.
uint8_t* at(Image* image, int x, int y) {
  return &image->samples[(size_t(y) * image->width + x) * image->channels];
}

// The right column and bottom row are excluded, and nothing is clipped. The colour needs at least
// one entry per channel.
void fill(Image* image, int left, int top, int right, int bottom,
          const std::vector<uint8_t>& colour) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      for (int c = 0; c < image->channels; ++c) at(image, x, y)[c] = colour[c];
}

bool write_file(const std::string& path, const std::string& header, const uint8_t* data,
                size_t size) {
  // Binary mode matters on Windows, where text mode would put a carriage return before every
  // sample byte of value 10.
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  fwrite(header.data(), 1, header.size(), file);
  fwrite(data, 1, size, file);
  return fclose(file) == 0;
}

bool write_ppm(const std::string& path, const Image& image) {
  // The single newline after 255 ends the header, and the next byte is already a sample.
  const std::string header =
      "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
  return write_file(path, header, image.samples.data(), image.samples.size());
}

// The comments must be empty or whole lines ending in a newline, because ENDHDR follows directly.
// DEPTH comes from the channel count, so spot planes raise it.
bool write_cmyk_pam(const std::string& path, const Image& image, const std::string& comments) {
  const std::string header = "P7\nWIDTH " + std::to_string(image.width) + "\nHEIGHT " +
                             std::to_string(image.height) + "\nDEPTH " +
                             std::to_string(image.channels) + "\nMAXVAL 255\nTUPLTYPE CMYK\n" +
                             comments + "ENDHDR\n";
  return write_file(path, header, image.samples.data(), image.samples.size());
}

// A hue from 0 to 1535 as a fully saturated colour.
std::vector<uint8_t> hue(int h) {
  // One channel moves in each part and neighbouring parts meet in the same colour. Hue 300 is part
  // 1 with v = 44, giving {211, 255, 0}.
  const int part = h / 256, v = h % 256;
  switch (part) {
    case 0:
      return {255, uint8_t(v), 0};
    case 1:
      return {uint8_t(255 - v), 255, 0};
    case 2:
      return {0, 255, uint8_t(v)};
    case 3:
      return {0, uint8_t(255 - v), 255};
    case 4:
      return {uint8_t(v), 0, 255};
    default:
      return {255, 0, uint8_t(255 - v)};
  }
}

bool make_test_card(const std::string& folder) {
  Image card = new_image(640, 480, 3);
  // Each fill covers the inside of the one before, leaving an 8-pixel white edge and a 4-pixel
  // black frame around the grey.
  fill(&card, 0, 0, 640, 480, {255, 255, 255});
  fill(&card, 8, 8, 632, 472, {0, 0, 0});
  fill(&card, 12, 12, 628, 468, {128, 128, 128});
  const std::vector<std::vector<uint8_t>> bars = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255},
                                                  {0, 255, 0},     {255, 0, 255}, {255, 0, 0},
                                                  {0, 0, 255},     {0, 0, 0}};
  for (int i = 0; i < 8; ++i) fill(&card, 32 + i * 72, 32, 32 + (i + 1) * 72, 232, bars[i]);
  for (int i = 0; i < 11; ++i) {
    const uint8_t level = uint8_t(i * 255 / 10);
    // Eleven steps of 52 columns make 572, so the last is 4 wider and ends at column 608, level
    // with the colour bars.
    fill(&card, 32 + i * 52, 252, 32 + (i + 1) * 52 + (i == 10 ? 4 : 0), 332,
         {level, level, level});
  }
  // The 576 columns map 0 to 575 onto hues 0 to 1535, so the last column reaches the last hue.
  for (int x = 32; x < 608; ++x) fill(&card, x, 352, x + 1, 402, hue((x - 32) * 1535 / 575));
  // Fine lines: one pixel on, one off, then two on, two off, to judge scaling.
  for (int x = 32; x < 608; ++x) {
    // The left half spans 288 columns, a multiple of 4, so the wider pattern starts at column 320
    // with a full white pair.
    const int period = x < 320 ? 2 : 4;
    const uint8_t level = ((x - 32) % period) < period / 2 ? 255 : 0;
    fill(&card, x, 422, x + 1, 448, {level, level, level});
  }
  return write_ppm(folder + "/test_card.ppm", card);
}

bool make_grey_ramp(const std::string& folder) {
  const int width = 512, height = 128;
  std::vector<uint8_t> data;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The last column gives exactly 65535. Column 1 gives 128, stored as bytes 0 and 128, since
      // 16-bit samples go high byte first.
      const int level = x * 65535 / (width - 1);
      data.push_back(uint8_t(level >> 8));
      data.push_back(uint8_t(level & 255));
    }
  }
  // The size is spelled out again here and must change together with width and height above.
  const std::string header = "P5\n# 16-bit grey ramp\n512 128\n65535\n";
  return write_file(folder + "/grey_ramp.pgm", header, data.data(), data.size());
}

bool make_cmyk_page(const std::string& folder) {
  Image page = new_image(400, 300, 4);
  for (int ink = 0; ink < 4; ++ink) {
    for (int x = 0; x < 400; ++x) {
      // Strips start 40 rows apart and are 36 high, so 4 blank rows separate them. Each writes
      // only its own ink's plane.
      for (int y = ink * 40; y < ink * 40 + 36; ++y) at(&page, x, y)[ink] = uint8_t(x * 255 / 399);
    }
  }
  // Overlapping squares of cyan, magenta and yellow, with a black bar across.
  const int lefts[3] = {40, 110, 75}, tops[3] = {170, 170, 210};
  // Setting one plane leaves the others alone, so overlaps hold several inks: all three meet in
  // columns 110 to 139, rows 210 to 249.
  for (int ink = 0; ink < 3; ++ink) {
    for (int y = tops[ink]; y < tops[ink] + 80 && y < 300; ++y)
      for (int x = lefts[ink]; x < lefts[ink] + 100; ++x) at(&page, x, y)[ink] = 255;
  }
  for (int y = 200; y < 220; ++y)
    for (int x = 260; x < 380; ++x) at(&page, x, y)[3] = 255;
  return write_cmyk_pam(folder + "/cmyk_page.pam", page, "");
}

bool make_spot_page(const std::string& folder) {
  Image page = new_image(400, 300, 6);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) {
      uint8_t* pixel = at(&page, x, y);
      pixel[0] = 40;  // a light cyan background
      const int dx = x - 130, dy = y - 150, ex = x - 270;
      // The tint falls with the squared distance: 255 at the centre, 192 at 45 pixels, 1 at the
      // rim. The strict test keeps it from reaching 0 inside the disc.
      if (dx * dx + dy * dy < 90 * 90)
        pixel[4] = uint8_t(255 - (dx * dx + dy * dy) * 255 / (90 * 90));
      // The centres are 140 pixels apart and the radii 90, so the discs overlap and pixels there
      // carry both spot inks.
      if (ex * ex + dy * dy < 90 * 90) pixel[5] = 200;
      if (y >= 270) pixel[3] = uint8_t(x * 255 / 399);
    }
  }
  // The plane numbers must match the pixel indexes 4 and 5 used above.
  const std::string comments =
      "# Two spot inks beside the process inks\n"
      "# SEPARATION 4 Orange 0 30000 65535 0\n"
      "# SEPARATION 5 Green 52000 0 65535 6000\n";
  return write_cmyk_pam(folder + "/spot_page.pam", page, comments);
}

bool make_large_page(const std::string& folder) {
  Image page = new_image(2000, 1600, 3);
  for (int y = 0; y < 1600; ++y) {
    for (int x = 0; x < 2000; ++x) {
      std::vector<uint8_t> colour = hue(x * 1535 / 1999);
      // Brightness grows from 96 in the top row to 255 in the bottom row.
      const int shade = 96 + y * 159 / 1599;
      for (uint8_t& c : colour) c = uint8_t(c * shade / 255);
      const bool line = x % 100 < 2 || y % 100 < 2;
      // The next multiple of 500 lies just off the page, so the last six columns and rows are
      // named separately to close the frame. Black is applied after white and wins where both
      // hold.
      const bool thick = x % 500 < 6 || y % 500 < 6 || x >= 1994 || y >= 1594;
      if (line) colour = {255, 255, 255};
      if (thick) colour = {0, 0, 0};
      uint8_t* pixel = at(&page, x, y);
      for (int c = 0; c < 3; ++c) pixel[c] = colour[c];
    }
  }
  return write_ppm(folder + "/large_page.ppm", page);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: make_samples FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  // The first failure stops the chain; pages already written stay in the folder, which must exist
  // beforehand.
  const bool made = make_test_card(folder) && make_grey_ramp(folder) && make_cmyk_page(folder) &&
                    make_spot_page(folder) && make_large_page(folder);
  if (!made) {
    fprintf(stderr, "make_samples: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}

/*
 * Loads a page file whole, picks a header reader by the magic, and brings the samples to one byte
 * each. Both header readers fill in the size, channels and any spot inks, and hand back the
 * highest sample value and the offset of the first sample. The checks on size, depth and file
 * length come after that, in read_netpbm_page, before a sample is touched.
 */
#include "support/win/netpbm_page.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "support/win/process.h"

namespace {

// Reads the header of a PGM or PPM: magic, width, height, maxval and the
// single blank after it.
bool read_pnm_header(const std::string& bytes, NetpbmPage* page, int32_t* max_value,
                     size_t* start) {
  std::istringstream stream(bytes);
  std::string magic;
  stream >> magic;
  page->channels = magic == "P5" ? 1 : magic == "P6" ? 3 : 0;
  std::string word;
  std::vector<int64_t> numbers;
  while (numbers.size() < 3 && stream >> word) {
    // A word that begins with # opens a comment, and the rest of its line is dropped.
    if (word[0] == '#') {
      std::getline(stream, word);
      continue;
    }
    numbers.push_back(std::stoll(word));
  }
  // The stream now stands just behind the third number, and exactly one byte is skipped from
  // there, since a sample may itself have the value of a blank. For "P5\n2 1\n255\n" it stands at
  // 10 and the samples start at 11.
  if (page->channels == 0 || numbers.size() != 3) return false;
  page->width = static_cast<int32_t>(numbers[0]);
  page->height = static_cast<int32_t>(numbers[1]);
  *max_value = static_cast<int32_t>(numbers[2]);
  *start = static_cast<size_t>(stream.tellg()) + 1;
  return true;
}

bool read_pam_header(const std::string& bytes, NetpbmPage* page, int32_t* max_value,
                     size_t* start) {
  std::istringstream stream(bytes);
  std::string line;
  std::getline(stream, line);
  if (line != "P7") return false;
  std::string tuple_type;
  page->channels = 0;
  while (std::getline(stream, line) && line != "ENDHDR") {
    char name[64] = {};
    InkAmounts spot = {};
    int plane = 0;
    if (sscanf(line.c_str(), "# SEPARATION %d %63s %u %u %u %u", &plane, name, &spot.cyan,
               &spot.magenta, &spot.yellow, &spot.black) == 6) {
      // Planes 0 to 3 are the four process inks, so spots count from plane 4: plane 5 grows the
      // list to 2 entries and fills spots[1]. The comments may therefore come in any order.
      if (plane >= 4 && static_cast<size_t>(plane - 4) >= page->spots.size())
        page->spots.resize(static_cast<size_t>(plane - 3));
      if (plane >= 4) page->spots[static_cast<size_t>(plane - 4)] = spot;
      continue;
    }
    std::istringstream field(line);
    std::string key;
    field >> key;
    if (key == "WIDTH") field >> page->width;
    if (key == "HEIGHT") field >> page->height;
    if (key == "DEPTH") field >> page->channels;
    if (key == "MAXVAL") field >> *max_value;
    if (key == "TUPLTYPE") field >> tuple_type;
  }
  // The loop also stops when the bytes run out, so the last line shows whether the header was
  // closed.
  if (line != "ENDHDR" || tuple_type != "CMYK" || page->channels < 4) return false;
  // The highest plane named must be the last channel; a depth of 4 goes with an empty list. Past
  // this check the samples start where the stream stands, as getline has already taken the newline
  // after ENDHDR.
  if (page->spots.size() != static_cast<size_t>(page->channels - 4)) return false;
  *start = static_cast<size_t>(stream.tellg());
  return true;
}

}  // namespace

bool read_netpbm_page(const std::string& path, NetpbmPage* page) {
  const std::string bytes = read_file(path);
  *page = {};
  int32_t max_value = 0;
  size_t start = 0;
  const bool read = bytes.compare(0, 2, "P7") == 0
                        ? read_pam_header(bytes, page, &max_value, &start)
                        : read_pnm_header(bytes, page, &max_value, &start);
  if (!read || page->width <= 0 || page->height <= 0) return false;
  if (max_value != 255 && !(max_value == 65535 && page->channels == 1)) return false;
  const size_t count = static_cast<size_t>(page->width) * page->height * page->channels;
  const size_t sample_bytes = max_value == 255 ? 1 : 2;
  // A file that is cut short or has bytes left over is refused.
  if (bytes.size() != start + count * sample_bytes) return false;
  page->samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* at = reinterpret_cast<const uint8_t*>(bytes.data()) + start + i * sample_bytes;
    // A 16-bit sample s stands for s / 65535 of white: the nearest byte.
    const uint32_t sample = sample_bytes == 1 ? *at : (at[0] << 8 | at[1]) * 255u;
    // Adding half the divisor rounds to nearest. The bytes 0x80 0x00 give 32768 * 255 = 8355840,
    // and (8355840 + 32767) / 65535 is 128.
    page->samples[i] = static_cast<uint8_t>(sample_bytes == 1 ? sample : (sample + 32767) / 65535);
  }
  return true;
}

std::string sample_page_path(const char* name) { return bin_path("..\\samples\\") + name; }

bool write_grey_page(const std::string& path, int32_t width, int32_t height) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  fprintf(file, "P5\n%d %d\n255\n", width, height);
  std::vector<uint8_t> row(static_cast<size_t>(width));
  for (int32_t y = 0; y < height; ++y) {
    // The level wraps at 256: column 200 of row 100 gives 300 - 256 = 44.
    for (int32_t x = 0; x < width; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>(x + y);
    fwrite(row.data(), 1, row.size(), file);
  }
  return fclose(file) == 0;
}

/*
 * Checks the conversion of zero-terminated UTF-16 to UTF-8, which is called twice: with a null
 * destination to get the size, terminator included, and then to write. Fixed cases cover the
 * length ranges and surrogates, and random input checks that both calls agree.
 */
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string convert(const std::u16string& in) {
  const int32_t size = wide_to_utf8(nullptr, in.c_str());
  // The filler is not zero, so the check of the last byte proves that the terminator was written.
  std::string out(static_cast<size_t>(size), '\x7f');
  EXPECT_EQ(wide_to_utf8(&out[0], in.c_str()), size);
  EXPECT_EQ(out.back(), '\0');
  out.pop_back();
  return out;
}

struct Case {
  std::u16string in;
  std::string utf8;
};

TEST(WideToUtf8, ConvertsEachRangeAndReplacesUnpairedSurrogates) {
  // 0xD83D 0xDE00 combine to 0x1F600 and take four bytes. An unpaired surrogate becomes U+FFFD,
  // three bytes, without consuming the next unit: in D800 D800 DC00 the second one still forms a
  // pair.
  const Case cases[] = {
      {u"", ""},
      {u"A\u00e9\u20ac", "\x41\xc3\xa9\xe2\x82\xac"},
      {{0xD83D, 0xDE00}, "\xf0\x9f\x98\x80"},
      {{0xD800, 0xDC00}, "\xf0\x90\x80\x80"},
      {{0xDBFF, 0xDFFF}, "\xf4\x8f\xbf\xbf"},
      {{0xD800, 0x0041}, "\xef\xbf\xbd\x41"},
      {{0x0041, 0xD800}, "\x41\xef\xbf\xbd"},
      {{0xDC00}, "\xef\xbf\xbd"},
      {{0xD800, 0xD800, 0xDC00}, "\xef\xbf\xbd\xf0\x90\x80\x80"},
      {{0xFFFE}, "\xef\xbf\xbe"},
      {{0x007F, 0x0080, 0x07FF, 0x0800}, "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convert(c.in), c.utf8) << "input of " << c.in.size() << " units";
  }
}

TEST(WideToUtf8, EmptyStringCountsOnlyItsTerminator) {
  EXPECT_EQ(wide_to_utf8(nullptr, u""), 1);
}

// Random UTF-16 with many surrogates, paired and not: the counting call must
// report exactly what the writing call writes, and never too little.
TEST(WideToUtf8, SizingMatchesWritingOnRandomUnits) {
  std::mt19937 random(12345);
  const char16_t interesting[] = {0x41, 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xD800,
                                  0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF};
  for (int round = 0; round < 2000; ++round) {
    std::u16string in(random() % 40, u'x');
    for (char16_t& unit : in) {
      // Adding 1 keeps zero out, since a zero unit would end the string early.
      unit = random() % 2 ? interesting[random() % 13] : static_cast<char16_t>(1 + random() % 0xFFFF);
    }
    const int32_t size = wide_to_utf8(nullptr, in.c_str());
    // The eight spare bytes must keep their filler, which exposes a write past the reported size.
    std::vector<char> out(static_cast<size_t>(size) + 8, '\x55');
    ASSERT_EQ(wide_to_utf8(out.data(), in.c_str()), size);
    ASSERT_EQ(out[static_cast<size_t>(size) - 1], '\0');
    for (size_t i = static_cast<size_t>(size); i < out.size(); ++i) ASSERT_EQ(out[i], '\x55');
    ASSERT_EQ(std::char_traits<char>::length(out.data()) + 1, static_cast<size_t>(size));
  }
}

}  // namespace

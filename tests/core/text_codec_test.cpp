/*
 * Checks conversion between Windows-1251, UTF-8 and UTF-16. The two directions treat bad input
 * differently: the code page codec refuses the whole text with an empty optional, while
 * utf16ToUtf8 always yields text and puts U+FFFD in place of each lone surrogate.
 */
#include "core/text_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "core/paths.h"

namespace sv {
namespace {

TEST(Cp1251, MapsCyrillicNamesBothWays) {
  const AnsiCodec& codec = cp1251Codec();
  // "Скин.qxs" in Windows-1251.
  const std::string ansi = "\xD1\xEA\xE8\xED.qxs";
  EXPECT_EQ(codec.toUtf8(ansi), "Скин.qxs");
  EXPECT_EQ(codec.fromUtf8("Скин.qxs"), ansi);
  EXPECT_EQ(codec.toUtf8("\xA8\xB8"), "Ёё");
  EXPECT_EQ(codec.toUtf8("\xB9"), "№");
  EXPECT_EQ(codec.toUtf8("plain ascii"), "plain ascii");
}

// Going to UTF-8 and back must give the same byte, which also shows that no two bytes share a
// character. Byte 0 is not covered.
TEST(Cp1251, EveryAssignedByteRoundTrips) {
  const AnsiCodec& codec = cp1251Codec();
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const auto utf8 = codec.toUtf8(one);
    if (b == 0x98) {
      EXPECT_EQ(utf8, std::nullopt) << "0x98 is unassigned";
      continue;
    }
    ASSERT_TRUE(utf8) << "byte " << b;
    EXPECT_EQ(codec.fromUtf8(*utf8), one) << "byte " << b;
  }
}

TEST(Cp1251, RefusesWhatItCannotEncode) {
  const AnsiCodec& codec = cp1251Codec();
  EXPECT_EQ(codec.fromUtf8("日本"), std::nullopt);          // no such characters in the code page
  EXPECT_EQ(codec.fromUtf8("\xC3"), std::nullopt);          // truncated sequence
  EXPECT_EQ(codec.fromUtf8("\xC0\xAF"), std::nullopt);      // overlong "/"
  EXPECT_EQ(codec.fromUtf8("\xED\xA0\x80"), std::nullopt);  // a surrogate
}

TEST(Utf16ToUtf8, EveryLengthOfSequenceAndEveryLoneSurrogate) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
    const char* what;
  };
  // A pair joins as 0x10000 plus ten bits from each half, so D83D DE00 gives 1F600. In the last
  // row the first D83D has no low half after it and becomes EF BF BD, without using up the unit
  // that follows. One expected string is split before its b because a hex escape would take that
  // letter as another digit.
  const Case cases[] = {
      {u"", "", "nothing"},
      {u"set.txt", "set.txt", "ASCII, one byte each"},
      {u"Фон.bmp", "Фон.bmp", "Cyrillic, two bytes each"},
      {u"\u20AC\uFFFD", "\xE2\x82\xAC\xEF\xBF\xBD", "three bytes each"},
      {u"\U0001F600", "\xF0\x9F\x98\x80", "a surrogate pair, four bytes"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF", "the last code point"},
      {std::u16string{u'a', char16_t{0xD800}}, "a\xEF\xBF\xBD", "a high surrogate at the end"},
      {std::u16string{char16_t{0xD83D}, u'b'},
       "\xEF\xBF\xBD"
       "b",
       "a high surrogate before no low one"},
      {std::u16string{char16_t{0xDE00}, char16_t{0xD83D}}, "\xEF\xBF\xBD\xEF\xBF\xBD",
       "a low surrogate before a high one"},
      {std::u16string{char16_t{0xD83D}, char16_t{0xD83D}, char16_t{0xDE00}},
       "\xEF\xBF\xBD\xF0\x9F\x98\x80", "a lone high surrogate, then a pair"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.what;
}

#ifdef _WIN32
// Windows names are 16-bit units that need not be valid UTF-16, so the path conversion must
// replace a lone surrogate too instead of failing.
TEST(Utf16ToUtf8, AWindowsNameWithALoneSurrogateStillBecomesText) {
  const std::wstring name{L'a', wchar_t{0xD800}, L'.', L'q', L'x', L's'};
  EXPECT_EQ(utf16ToUtf8(std::wstring_view(name)), "a\xEF\xBF\xBD.qxs");
  EXPECT_EQ(pathToUtf8(std::filesystem::path(name)), "a\xEF\xBF\xBD.qxs");
}
#endif

}  // namespace
}  // namespace sv

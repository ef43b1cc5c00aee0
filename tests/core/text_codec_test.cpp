#include "core/text_codec.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace sv

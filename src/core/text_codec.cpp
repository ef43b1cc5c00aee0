/*
 * Converts text between UTF-8, UTF-16 and Windows-1251, one code point at a time. appendUtf8
 * writes a code point and nextCodePoint reads one; each conversion loops over one of the two.
 * UTF-16 input always converts, with U+FFFD for broken surrogates, while malformed UTF-8 or a
 * character the code page lacks gives no value for the whole text.
 */
#include "core/text_codec.h"

#include <array>
#include <cstdint>

namespace sv {
namespace {

// Unicode code points of the bytes 0x80 to 0xFF of Windows-1251; 0 marks the one unassigned byte.
constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0: А to я follow
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Picks the shortest form for the code point: U+0416 gives 0xD0 0x96. The code point is not
// checked, so callers must keep out surrogates and values above 0x10FFFF.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Code units of 16 bits, whichever character type holds them.
template <class Unit>
std::string utf16ToUtf8Of(std::basic_string_view<Unit> text) {
  constexpr char32_t kReplacement = 0xFFFD;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto unit = static_cast<char32_t>(static_cast<std::uint16_t>(text[i]));
    if (unit < 0xD800 || unit > 0xDFFF) {
      appendUtf8(out, unit);
      continue;
    }
    // At the end of the text 0 stands for the next unit; it is no low surrogate, so a trailing
    // high one is replaced.
    const char32_t next =
        i + 1 < text.size() ? static_cast<char32_t>(static_cast<std::uint16_t>(text[i + 1])) : 0;
    if (unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
      ++i;
    } else {
      // Just this unit is consumed; the next one is looked at on its own.
      appendUtf8(out, kReplacement);  // a surrogate without its other half
    }
  }
  return out;
}

// Decodes one UTF-8 sequence at s[i]; no value for a malformed or overlong one.
std::optional<char32_t> nextCodePoint(std::string_view s, std::size_t& i) {
  // The caller ensures i < s.size(). i moves past the sequence on success and stays put on
  // failure.
  const auto b0 = static_cast<std::uint8_t>(s[i]);
  int extra = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07;
  } else {
    return std::nullopt;
  }
  // i + extra is the index of the last byte needed, so a sequence cut off by the end of the text
  // is refused before it is read.
  if (i + static_cast<std::size_t>(extra) >= s.size()) return std::nullopt;
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<std::uint8_t>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest code point that needs each number of extra bytes: 0xC0 0x80 decodes to 0, below 0x80,
  // and is refused as overlong.
  constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// Bytes below 0x80 are the same in both encodings; the upper half goes through kCp1251High, by
// index one way and by search the other.
class Cp1251Codec final : public AnsiCodec {
 public:
  std::optional<std::string> toUtf8(std::string_view ansi) const override {
    std::string out;
    out.reserve(ansi.size() * 2);
    for (char c : ansi) {
      const auto b = static_cast<std::uint8_t>(c);
      if (b < 0x80) {
        out.push_back(c);
        continue;
      }
      const char16_t cp = kCp1251High[b - 0x80];
      if (cp == 0) return std::nullopt;
      appendUtf8(out, cp);
    }
    return out;
  }

  std::optional<std::string> fromUtf8(std::string_view utf8) const override {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
      const auto cp = nextCodePoint(utf8, i);
      if (!cp) return std::nullopt;
      if (*cp < 0x80) {
        out.push_back(static_cast<char>(*cp));
        continue;
      }
      // The position found is the byte's offset from 0x80: U+0416 sits at index 0x46 and becomes
      // byte 0xC6.
      std::size_t k = 0;
      while (k < kCp1251High.size() && kCp1251High[k] != *cp) ++k;
      if (k == kCp1251High.size() || *cp == 0) return std::nullopt;
      out.push_back(static_cast<char>(0x80 + k));
    }
    return out;
  }
};

}  // namespace

std::string utf16ToUtf8(std::u16string_view text) {
  return utf16ToUtf8Of(text);
}

#ifdef _WIN32
std::string utf16ToUtf8(std::wstring_view text) {
  // Equal sizes make the cast to 16 bits in utf16ToUtf8Of lossless.
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  return utf16ToUtf8Of(text);
}
#endif

std::optional<std::u16string> utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto cp = nextCodePoint(text, i);
    if (!cp) return std::nullopt;
    // nextCodePoint refuses encoded surrogates, so a single unit written here is never half of a
    // pair.
    if (*cp < 0x10000) {
      out.push_back(static_cast<char16_t>(*cp));
    } else {
      // U+1F600 less 0x10000 is 0xF600: the top bits 0x3D give 0xD83D, the low ten bits 0x200 give
      // 0xDE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((*cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((*cp - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

const AnsiCodec& cp1251Codec() {
  // Built on the first call and kept until the program ends, so callers may hold the reference;
  // the codec has no state to share.
  static const Cp1251Codec codec;
  return codec;
}

}  // namespace sv

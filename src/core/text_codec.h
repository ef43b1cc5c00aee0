// Text in the system's ANSI code page (skin member names, the settings file) and UTF-8, which the
// system uses inside; and UTF-16, which Windows speaks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sv {

class AnsiCodec {
 public:
  virtual ~AnsiCodec() = default;
  // Bytes in the code page to UTF-8; no value when a byte has no character in the code page.
  virtual std::optional<std::string> toUtf8(std::string_view ansi) const = 0;
  // UTF-8 to the code page; no value when a character has no byte in it or the text is no
  // valid UTF-8.
  virtual std::optional<std::string> fromUtf8(std::string_view utf8) const = 0;
};

// UTF-16 to UTF-8: the one conversion of text that comes from Windows (window texts, file names,
// the command line). A surrogate without its other half becomes U+FFFD, as Windows converts it.
std::string utf16ToUtf8(std::u16string_view text);
#ifdef _WIN32
// wchar_t holds UTF-16 code units on Windows.
std::string utf16ToUtf8(std::wstring_view text);
#endif

// UTF-8 to UTF-16; no value when the text is no valid UTF-8.
std::optional<std::u16string> utf8ToUtf16(std::string_view text);

// Windows-1251, the Cyrillic ANSI code page. Builds without a system code page (Linux) read
// names with it; the Windows build uses the code page of the system instead.
const AnsiCodec& cp1251Codec();

}  // namespace sv

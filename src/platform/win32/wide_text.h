// UTF-8 inside, UTF-16 at the API: the conversions, and the ANSI code page of the system as the
// codec of skin member names and the settings file.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/text_codec.h"

namespace sv::win {

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD, as the system converts it.
std::wstring widen(std::string_view utf8);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string narrow(std::wstring_view wide);

// The system's ANSI code page (CP_ACP). Both directions fail instead of guessing: a byte with no
// character, or a character with no byte (no best-fit substitutes), gives no value.
class SystemAnsiCodec final : public AnsiCodec {
 public:
  explicit SystemAnsiCodec(UINT codePage = CP_ACP) : codePage_(codePage) {}
  std::optional<std::string> toUtf8(std::string_view ansi) const override;
  std::optional<std::string> fromUtf8(std::string_view utf8) const override;

 private:
  UINT codePage_;
};

}  // namespace sv::win

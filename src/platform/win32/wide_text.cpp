#include "platform/win32/wide_text.h"

#include <climits>

namespace sv::win {

namespace {

// The API takes int lengths; longer texts than that never reach a window or a file name here.
std::optional<int> apiLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  return static_cast<int>(size);
}

std::optional<std::wstring> toWide(UINT codePage, DWORD flags, std::string_view text) {
  if (text.empty()) return std::wstring();
  const auto length = apiLength(text.size());
  if (!length) return std::nullopt;
  const int needed = MultiByteToWideChar(codePage, flags, text.data(), *length, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::wstring out(static_cast<std::size_t>(needed), L'\0');
  if (MultiByteToWideChar(codePage, flags, text.data(), *length, out.data(), needed) != needed) {
    return std::nullopt;
  }
  return out;
}

// To an ANSI code page; UTF-8 comes from utf16ToUtf8 alone.
std::optional<std::string> fromWide(UINT codePage, DWORD flags, std::wstring_view text,
                                    BOOL* usedDefault) {
  if (text.empty()) return std::string();
  const auto length = apiLength(text.size());
  if (!length) return std::nullopt;
  const int needed =
      WideCharToMultiByte(codePage, flags, text.data(), *length, nullptr, 0, nullptr, usedDefault);
  if (needed <= 0) return std::nullopt;
  std::string out(static_cast<std::size_t>(needed), '\0');
  if (WideCharToMultiByte(codePage, flags, text.data(), *length, out.data(), needed, nullptr,
                          usedDefault) != needed) {
    return std::nullopt;
  }
  return out;
}

bool isUtf8(UINT codePage) {
  return codePage == CP_UTF8 || (codePage == CP_ACP && GetACP() == CP_UTF8);
}

}  // namespace

std::wstring widen(std::string_view utf8) {
  return toWide(CP_UTF8, 0, utf8).value_or(L"");
}

std::string narrow(std::wstring_view wide) {
  return utf16ToUtf8(wide);
}

std::optional<std::string> SystemAnsiCodec::toUtf8(std::string_view ansi) const {
  // What MultiByteToWideChar makes of a code page is whole UTF-16: no surrogate stands alone.
  const auto wide = toWide(codePage_, MB_ERR_INVALID_CHARS, ansi);
  if (!wide) return std::nullopt;
  return utf16ToUtf8(*wide);
}

std::optional<std::string> SystemAnsiCodec::fromUtf8(std::string_view utf8) const {
  const auto wide = toWide(CP_UTF8, MB_ERR_INVALID_CHARS, utf8);
  if (!wide) return std::nullopt;
  // A system whose ANSI code page is UTF-8 maps everything: the valid UTF-8 that came in goes
  // out again (the API would refuse the best-fit flag and the used-default answer for it).
  if (isUtf8(codePage_)) return utf16ToUtf8(*wide);
  BOOL usedDefault = FALSE;
  auto out = fromWide(codePage_, WC_NO_BEST_FIT_CHARS, *wide, &usedDefault);
  if (!out || usedDefault) return std::nullopt;
  return out;
}

}  // namespace sv::win

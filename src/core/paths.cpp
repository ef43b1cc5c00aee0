#include "core/paths.h"

#include "core/text_codec.h"

namespace sv {

std::string pathToUtf8(const std::filesystem::path& path) {
#ifdef _WIN32
  // A Windows name may hold a surrogate without its other half, which u8string() refuses with an
  // exception.
  return utf16ToUtf8(std::wstring_view(path.native()));
#else
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
#endif
}

std::filesystem::path pathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::filesystem::path appPath(const std::filesystem::path& appFolder, std::string_view relative) {
  std::string text = pathToUtf8(appFolder);
  // A folder given with a trailing separator must not double it.
  while (!text.empty() && (text.back() == '/' || text.back() == '\\') && text.size() > 1) {
    text.pop_back();
  }
  text.append(relative);
#ifndef _WIN32
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
#endif
  return pathFromUtf8(text);
}

}  // namespace sv

// The Windows side of the hostile-skin fixtures: how the file system spells a path, and links.
#include <windows.h>

#include <string>
#include <system_error>

#include "core/fs_ops.h"
#include "hostile_fixtures.h"

namespace sv::test {
namespace {

// The path with one kind of separator, its "." and ".." resolved by spelling, and no separator at
// its end unless it is a root ("C:\").
std::wstring spelling(const std::filesystem::path& path) {
  std::wstring text = path.lexically_normal().wstring();
  for (wchar_t& c : text) {
    if (c == L'/') c = L'\\';
  }
  while (text.size() > 1 && text.back() == L'\\' && text[text.size() - 2] != L':') {
    text.pop_back();
  }
  return text;
}

}  // namespace

bool sameSpelledPath(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::wstring x = spelling(a);
  const std::wstring y = spelling(b);
  // The comparison the file system makes: by code unit, through its table of upper case.
  return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(),
                              static_cast<int>(y.size()), TRUE) == CSTR_EQUAL;
}

void makeLink(const std::filesystem::path& target, const std::filesystem::path& link,
              LinkKind kind) {
  // std::filesystem first; the std::filesystem of mingw-w64 answers "not implemented".
  std::error_code ec;
  if (kind == LinkKind::Folder) {
    std::filesystem::create_directory_symlink(target, link, ec);
  } else {
    std::filesystem::create_symlink(target, link, ec);
  }
  if (!ec && isLinkOrJunction(link)) return;
  const std::string library = ec ? ec.message() : "reported success and made nothing";

  // Without administrator rights where developer mode allows it (Windows 10 1703 on).
  const DWORD kindFlag = kind == LinkKind::Folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
  BOOL made = CreateSymbolicLinkW(link.c_str(), target.c_str(),
                                  kindFlag | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  DWORD error = made ? 0 : GetLastError();
  // Versions before developer mode refuse the flag they do not know.
  if (!made && error == ERROR_INVALID_PARAMETER) {
    made = CreateSymbolicLinkW(link.c_str(), target.c_str(), kindFlag);
    error = made ? 0 : GetLastError();
  }
  // The link is looked for, not taken on the call's word.
  if (isLinkOrJunction(link)) return;
  throw LinksUnavailable("no symbolic link can be made here: std::filesystem: " + library +
                         "; CreateSymbolicLinkW: " +
                         (made ? std::string("reported success and made nothing")
                               : "failed with error " + std::to_string(error)));
}

}  // namespace sv::test

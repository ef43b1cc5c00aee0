// A fresh folder under the system's temp folder, removed with everything in it at the end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sv::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // `name` is UTF-8, as every text in the tests.
  std::filesystem::path operator/(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, std::string_view bytes);
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::string readFile(const std::filesystem::path& path);

// The names (UTF-8) of the entries of a folder, sorted; empty when it does not exist.
std::vector<std::string> listFolder(const std::filesystem::path& folder);

}  // namespace sv::test

/*
 * Gives a test its own folder on disk and small helpers to fill and inspect it. The constructor
 * settles the folder's path, `/` then builds names inside it, and the destructor deletes the whole
 * tree. Reading and writing are binary and throw when their stream check fails, while deletion and
 * listing take an error code and do not report it.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "core/paths.h"

namespace sv::test {

TempDir::TempDir() {
  std::random_device rd;
  std::mt19937_64 gen(rd());
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("sv-test-" + std::to_string(gen()));
    std::error_code ec;
    // create_directory gives false for a folder that exists as well as for an error. A name in use
    // is passed over, which matters because the destructor deletes all that is under `path_`.
    if (std::filesystem::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

std::filesystem::path TempDir::operator/(std::string_view name) const {
  return path_ / pathFromUtf8(name);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + pathToUtf8(path));
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + pathToUtf8(path));
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> listFolder(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // An error while stepping ends the loop, and the names found so far are returned.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    names.push_back(pathToUtf8(it->path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace sv::test

// Runs a fuzz target without libFuzzer: every file of the folders named on the command line goes
// through LLVMFuzzerTestOneInput once, so the committed corpora and the saved findings are
// regression tests in every build. A target's own checks abort, which fails the run; so does a
// folder that is missing or holds no file, since that would test nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

bool readFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The regular files of a folder in name order, so that every run goes the same way.
bool filesIn(const fs::path& folder, std::vector<fs::path>& files) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return !ec;
}

// Like libFuzzer, hands the target a block of exactly the input's size, so that the address
// sanitizer sees a read one byte past the end.
void runOne(const std::vector<std::uint8_t>& bytes) {
  const std::size_t size = bytes.size();
  const auto copy = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(size, 1));
  std::copy(bytes.begin(), bytes.end(), copy.get());
  LLVMFuzzerTestOneInput(copy.get(), size);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER...\n", argv[0]);
    return 2;
  }
  std::size_t total = 0;
  for (int i = 1; i < argc; ++i) {
    const fs::path folder = argv[i];
    std::vector<fs::path> files;
    if (!filesIn(folder, files)) {
      std::fprintf(stderr, "cannot list %s\n", folder.string().c_str());
      return 1;
    }
    if (files.empty()) {
      std::fprintf(stderr, "no input in %s\n", folder.string().c_str());
      return 1;
    }
    for (const fs::path& file : files) {
      std::vector<std::uint8_t> bytes;
      if (!readFile(file, bytes)) {
        std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
        return 1;
      }
      // Printed before the run, so the last line names the input that broke it.
      std::printf("Running: %s (%zu bytes)\n", file.string().c_str(), bytes.size());
      std::fflush(stdout);
      runOne(bytes);
    }
    total += files.size();
  }
  std::printf("Executed %zu inputs\n", total);
  return 0;
}

// Extracting a skin package against copying the same bytes into as many files, and against a
// plain copy of the member files themselves, as `cp -r` of the unpacked folder does it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_io.h"
#include "core/fs_ops.h"
#include "core/paths.h"
#include "ratio_reporter.h"
#include "skin/package.h"

namespace {

constexpr int kMembers = 300;
// Content bytes only, 2 MiB over all members; the headers and line ends of the package come on
// top.
constexpr std::size_t kTotalBytes = std::size_t{2} << 20;

// Drops every event, so that the timing holds no cost of showing or storing them.
class NullHost : public sv::LoadEventHost {
 public:
  void report(const sv::LoadEvent&) override {}
};

struct Fixture {
  std::filesystem::path app;
  std::filesystem::path package;
  // The members as files of their own, the source of the plain copy.
  std::filesystem::path unpacked;
  struct Member {
    std::string name;
    std::size_t offset;  // of its content in the package
    std::size_t size;
  };
  std::vector<Member> members;

  Fixture() {
    app = std::filesystem::temp_directory_path() / ("sv-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(app / "skins");
    package = app / "skins" / "bench.qxs";
    unpacked = app / "unpacked";
    std::filesystem::create_directories(unpacked);

    std::mt19937 gen(7);
    std::string bytes = "SELLVANTORIUM SKIN FILE   03.0000.02<total_files=300|>\r\n";
    std::size_t left = kTotalBytes;
    for (int i = 0; i < kMembers; ++i) {
      // Sizes spread around the mean, like frames of different animations.
      const std::size_t mean = left / static_cast<std::size_t>(kMembers - i);
      const std::size_t size = i + 1 == kMembers ? left : mean / 2 + gen() % mean;
      left -= size;
      const std::string name = "frame" + std::to_string(i) + ".bmp";
      bytes += "<new_file=" + name + "|" + std::to_string(size) + "|>";
      members.push_back({name, bytes.size(), size});
      for (std::size_t k = 0; k < size; ++k) bytes.push_back(static_cast<char>(gen()));
      sv::OutputFile member = sv::OutputFile::create(unpacked / name);
      member.write(std::string_view(bytes).substr(bytes.size() - size));
      member.close();
      bytes += "\r\n";
    }
    sv::OutputFile out = sv::OutputFile::create(package);
    out.write(bytes);
    out.close();
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(app, ec);
  }
};

Fixture& fixture() {
  // Built on first use and shared by both cases and all repetitions; each case asks for it before
  // its timed loop.
  static Fixture f;
  return f;
}

// The temp catalog emptied as a load empties it.
void emptyCatalog(const std::filesystem::path& folder) {
  sv::deleteFilesIn(folder);
  sv::removeFolder(folder);
  sv::createFolder(folder);
}

void BM_UnpackSkinPackage(benchmark::State& state) {
  Fixture& f = fixture();
  NullHost host;
  for (auto _ : state) {
    sv::unpackSkinPackage(f.app, f.package, sv::cp1251Codec(), host);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}

// The same work without the scan: the catalog emptied the same way, then each member's bytes
// copied from the package into a file of its own, with the layout known in advance.
void BM_CopyBytesIntoFiles(benchmark::State& state) {
  Fixture& f = fixture();
  const auto folder = sv::appPath(f.app, sv::kTempCatalog);
  std::vector<std::uint8_t> buffer(64 * 1024);
  for (auto _ : state) {
    emptyCatalog(folder);
    sv::InputFile in = sv::InputFile::open(f.package);
    std::size_t pos = 0;
    std::size_t have = 0, start = 0;  // buffer holds package bytes [start, start + have)
    auto refill = [&] {
      start += have;
      have = in.read(buffer);
    };
    refill();
    for (const auto& m : f.members) {
      sv::OutputFile out = sv::OutputFile::create(folder / m.name);
      pos = m.offset;
      std::size_t remaining = m.size;
      while (remaining > 0 && have > 0) {
        if (pos >= start + have) {
          refill();
          continue;
        }
        const std::size_t piece = std::min(remaining, start + have - pos);
        out.write(std::span(buffer.data() + (pos - start), piece));
        pos += piece;
        remaining -= piece;
      }
      out.close();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}

// A plain copy of each member file into the emptied catalog, as `cp -r` copies a folder: open
// the source, create the copy (O_EXCL: the catalog was just emptied), read and write in pieces
// until the source ends, close both. None of the looks that cp adds (a stat of each name, the
// source's size, an attempt to clone), so it costs less than cp itself.
void BM_PlainCopyOfTheFiles(benchmark::State& state) {
  Fixture& f = fixture();
  const auto folder = sv::appPath(f.app, sv::kTempCatalog);
  std::vector<std::uint8_t> buffer(64 * 1024);
  for (auto _ : state) {
    emptyCatalog(folder);
    for (const auto& m : f.members) {
      const int from = ::open((f.unpacked / m.name).c_str(), O_RDONLY | O_CLOEXEC);
      const int to = ::open((folder / m.name).c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (from >= 0 && to >= 0) {
        ssize_t got = 0;
        while ((got = ::read(from, buffer.data(), buffer.size())) > 0) {
          if (::write(to, buffer.data(), static_cast<std::size_t>(got)) != got) break;
        }
      }
      if (to >= 0) ::close(to);
      if (from >= 0) ::close(from);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}

BENCHMARK(BM_UnpackSkinPackage)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", sv::bench::minimum);
BENCHMARK(BM_CopyBytesIntoFiles)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", sv::bench::minimum);
BENCHMARK(BM_PlainCopyOfTheFiles)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", sv::bench::minimum);

}  // namespace

int main(int argc, char** argv) {
  if (!sv::bench::initialize(&argc, argv)) return 1;
  sv::bench::CapturingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  sv::bench::reportRatio(reporter, "BM_UnpackSkinPackage", "BM_CopyBytesIntoFiles", 1.5,
                         "unpack 300 members, 2 MiB");
  sv::bench::reportRatio(reporter, "BM_UnpackSkinPackage", "BM_PlainCopyOfTheFiles", 1.0,
                         "unpack 300 members, 2 MiB, against a plain copy of the files");
  benchmark::Shutdown();
  return 0;
}

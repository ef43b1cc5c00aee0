// The snapshot the hostile-skin suite relies on: it sees every change outside the folder it is
// told to leave out, and it knows that folder however the file system lets it be spelled.
#include "hostile_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/heap_meter.h"
#include "support/temp_dir.h"

namespace sv::test {
namespace {

struct SnapshotCase {
  std::string label;
  std::function<void(const std::filesystem::path& root)> change;
  std::string differences;
};

// The tree: keep.txt, sub/inner.txt, and the left-out folder skins/tempcatal with a file.
std::filesystem::path leftOut(const std::filesystem::path& root) {
  return root / "skins" / "tempcatal";
}

TEST(TreeSnapshot, SeesEveryChangeOutsideTheLeftOutFolder) {
  const std::vector<SnapshotCase> cases = {
      {"nothing", [](const auto&) {}, ""},
      {"content", [](const auto& r) { writeFile(r / "keep.txt", "other"); },
       "changed: keep.txt (file 4 [mine] -> file 5 [other])\n"},
      {"same size", [](const auto& r) { writeFile(r / "keep.txt", "MINE"); },
       "changed: keep.txt (file 4 [mine] -> file 4 [MINE])\n"},
      {"new file", [](const auto& r) { writeFile(r / "sub" / "new.txt", "x"); },
       "new: sub/new.txt (file 1 [x])\n"},
      {"gone file", [](const auto& r) { std::filesystem::remove(r / "sub" / "inner.txt"); },
       "gone: sub/inner.txt\n"},
      {"file to folder",
       [](const auto& r) {
         std::filesystem::remove(r / "keep.txt");
         std::filesystem::create_directory(r / "keep.txt");
       },
       "changed: keep.txt (file 4 [mine] -> folder)\n"},
      {"inside the left-out folder",
       [](const auto& r) {
         writeFile(leftOut(r) / "set.txt", "changed");
         writeFile(leftOut(r) / "new.bmp", "x");
       },
       ""},
      {"the left-out folder goes", [](const auto& r) { std::filesystem::remove_all(leftOut(r)); },
       ""},
  };
  for (const SnapshotCase& c : cases) {
    TempDir dir;
    const auto root = dir.path();
    writeFile(root / "keep.txt", "mine");
    std::filesystem::create_directories(root / "sub");
    writeFile(root / "sub" / "inner.txt", "inner");
    std::filesystem::create_directories(leftOut(root));
    writeFile(leftOut(root) / "set.txt", "skin");

    const TreeSnapshot before = snapshotTree(root, leftOut(root));
    c.change(root);
    EXPECT_EQ(treeDifferences(before, snapshotTree(root, leftOut(root))), c.differences) << c.label;
  }
}

TEST(TreeSnapshot, KnowsTheLeftOutFolderAsTheFileSystemSpellsIt) {
  TempDir dir;
  const auto root = dir.path();
  std::filesystem::create_directories(root / "skins" / "tempcatal");
  writeFile(root / "skins" / "tempcatal" / "set.txt", "skin");
#ifdef _WIN32
  // Case and separators do not matter to Windows.
  const std::filesystem::path spelled = root / "SKINS/TempCatal/";
  const std::string seen = "";
#else
  const std::filesystem::path spelled = root / "skins" / "TempCatal";
  const std::string seen = "changed: skins/tempcatal/set.txt (file 4 [skin] -> file 5 [other])\n";
#endif
  EXPECT_TRUE(sameSpelledPath(root / "skins" / "." / "tempcatal", root / "skins" / "tempcatal"));
  const TreeSnapshot before = snapshotTree(root, spelled);
  writeFile(root / "skins" / "tempcatal" / "set.txt", "other");
  EXPECT_EQ(treeDifferences(before, snapshotTree(root, spelled)), seen);
}

// Where a block's address goes so that the compiler cannot leave out its new and delete.
void* volatile escaped = nullptr;

template <std::size_t Alignment>
struct alignas(Alignment) Aligned {
  unsigned char bytes[3 * Alignment + 5];
};

// Over-aligned blocks take their own path through the meter (on Windows one cut out of a malloc
// block), so each alignment is checked for its address and for its count on the way back.
template <std::size_t Alignment>
void expectCountedAndGivenBack() {
  const std::size_t before = heap::liveBytes();
  auto* one = new Aligned<Alignment>;
  escaped = one;
  auto* many = new Aligned<Alignment>[3];
  escaped = many;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(one) % Alignment, 0u) << Alignment;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(many) % Alignment, 0u) << Alignment;
  EXPECT_GE(heap::liveBytes() - before, 4 * sizeof(Aligned<Alignment>)) << Alignment;
  delete one;
  delete[] many;
  EXPECT_EQ(heap::liveBytes(), before) << Alignment;
}

TEST(HeapMeter, CountsEveryKindOfBlockAndGivesItBack) {
  const std::size_t before = heap::liveBytes();
  heap::startPeak();
  auto* plain = new unsigned char[100000];
  escaped = plain;
  EXPECT_GE(heap::liveBytes() - before, 100000u);
  delete[] plain;
  EXPECT_EQ(heap::liveBytes(), before);
  EXPECT_GE(heap::peakBytes() - before, 100000u);

  expectCountedAndGivenBack<32>();
  expectCountedAndGivenBack<64>();
  expectCountedAndGivenBack<4096>();
}

}  // namespace
}  // namespace sv::test

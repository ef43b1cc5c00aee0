// The chooser with 100 packages (the bundled skins, again and again): from the menu command to
// the first rows drawn with their faces, against reading those rows' packages into memory.
//
// Each iteration opens the chooser of a running program (over the in-memory toolkit), tells it
// that its first ten rows are in view, runs its timers until every one of those rows has its face,
// and draws them (copies each row's picture, as a window draws it); then it closes the chooser.
// The user waits for this; the target is 200 ms. The baseline reads the bytes of the ten
// packages, the least any way of showing their faces must do.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/frm_setup.h"
#include "core/byte_io.h"
#include "forge.h"
#include "pack.h"
#include "platform/headless/headless_toolkit.h"
#include "ratio_reporter.h"

namespace {

constexpr int kPackages = 100;
constexpr int kRowsInView = 10;
constexpr double kTargetMs = 200;

struct Fixture {
  std::filesystem::path app;
  std::vector<std::filesystem::path> packages;

  Fixture() {
    app =
        std::filesystem::temp_directory_path() / ("sv-chooser-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(app / "skins");
    std::vector<std::filesystem::path> made;
    for (const sv::forge::SkinRecipe& recipe : sv::forge::skinRecipes()) {
      const auto source = app / "sources" / std::string(recipe.name);
      const auto package = app / (std::string(recipe.name) + ".qxs");
      if (!sv::forge::writeSkinSource(recipe.make(), source).empty() ||
          !sv::qxskin::packFolder(source, package, sv::cp1251Codec()).empty()) {
        std::fprintf(stderr, "cannot make the skin %s\n", std::string(recipe.name).c_str());
        std::exit(1);
      }
      made.push_back(package);
    }
    for (int i = 0; i < kPackages; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "skin%03d.qxs", i);
      const auto target = app / "skins" / name;
      std::filesystem::copy_file(made[static_cast<std::size_t>(i) % made.size()], target);
      packages.push_back(target);
    }
    std::filesystem::remove_all(app / "sources");
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(app, ec);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The program, started once: the chooser opens over it in every iteration.
struct Program {
  sv::HeadlessToolkit tk;
  sv::FixedClock clock{sv::LocalTime{2027, 1, 4, 1, 9, 5, 7, 0}};
  sv::SplitMixRandom random;
  std::unique_ptr<sv::Application> app;

  Program() {
    app = std::make_unique<sv::Application>(
        sv::AppEnvironment{tk, fixture().app, clock, random, sv::RenderSchedule::WhenChanged});
    app->start();
    tk.advance(100);
    tk.onPopupMenu = [](const sv::PopupMenu&) { return sv::MenuChoice{sv::MenuItem::Setup}; };
  }
};

void BM_ChooserFirstRowsDrawn(benchmark::State& state) {
  static Program program;
  sv::HeadlessToolkit& tk = program.tk;
  std::vector<sv::Bitmap> drawn(kRowsInView);
  for (auto _ : state) {
    tk.overlay()->rightClick();
    sv::HeadlessChooser* chooser = tk.chooser();
    chooser->scrollTo(0, kRowsInView - 1);
    const sv::ChooserFaces* faces = program.app->frmSetup()->faces();
    while (faces->wantsMaking()) tk.advance(1);
    for (int i = 0; i < kRowsInView; ++i) {
      const sv::ChooserFace f = chooser->face(i);
      if (f.kind != sv::ChooserFace::Kind::Picture) state.SkipWithError("a row has no face");
      drawn[static_cast<std::size_t>(i)] = *f.picture;
    }
    chooser->clickCancel();
    benchmark::DoNotOptimize(drawn.data());
  }
}

void BM_ReadTheRowsPackages(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    for (int i = 0; i < kRowsInView; ++i) {
      auto bytes = sv::readWholeFile(f.packages[static_cast<std::size_t>(i)], 64u << 20);
      benchmark::DoNotOptimize(bytes);
    }
  }
}

BENCHMARK(BM_ChooserFirstRowsDrawn)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", sv::bench::minimum);
BENCHMARK(BM_ReadTheRowsPackages)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", sv::bench::minimum);

}  // namespace

int main(int argc, char** argv) {
  if (!sv::bench::initialize(&argc, argv)) return 1;
  sv::bench::CapturingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto it = reporter.timings.find("BM_ChooserFirstRowsDrawn");
  if (it != reporter.timings.end()) {
    const double ms = it->second.best / 1e6;
    std::printf(
        "chooser with %d packages, its first %d rows drawn: best %.1f ms of CPU, median "
        "%.1f ms (target at most %.0f ms): %s\n",
        kPackages, kRowsInView, ms, it->second.median / 1e6, kTargetMs,
        ms <= kTargetMs ? "within target" : "ABOVE TARGET");
  }
  sv::bench::reportRatio(reporter, "BM_ChooserFirstRowsDrawn", "BM_ReadTheRowsPackages", 40,
                         "chooser's first rows against reading their packages");
  benchmark::Shutdown();
  return 0;
}

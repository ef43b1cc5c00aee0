// One frame of the clock face against a plain copy of as many pixel bytes as the frame writes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "overlay/render_frame.h"
#include "ratio_reporter.h"
#include "skin/load_skin.h"
#include "skin/set_txt_writer.h"

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 32;
constexpr int kDigitWidth = 12;
constexpr int kDigitHeight = 20;

// A picture with a transparent and an opaque part and a filter stripe, and its mask, so that
// every kind of pixel of the raster rule occurs.
void sprite(sv::ImageHolder& picture, sv::ImageHolder& mask, int width, int height, int seed) {
  sv::Bitmap p(width, height, sv::kWhite), m(width, height, sv::kWhite);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((x + y + seed) % 3 == 0) {
        p.set(x, y,
              sv::rgb(static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 7),
                      static_cast<std::uint8_t>(seed)));
        m.set(x, y, sv::kBlack);
      } else if ((x + seed) % 7 == 0) {
        p.set(x, y, 0x00C0E0F0);
      }
    }
  }
  picture = std::move(p);
  mask = std::move(m);
}

void frames(std::vector<sv::ImageHolder>& pictures, std::vector<sv::ImageHolder>& masks, int count,
            int seed) {
  pictures.resize(static_cast<std::size_t>(count));
  masks.resize(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    sprite(pictures[static_cast<std::size_t>(n)], masks[static_cast<std::size_t>(n)], kWidth,
           kHeight, seed + n);
  }
}

// A 120 x 32 face with a background, six digits and all five animations, held as a load leaves
// it; the settings go through the set.txt reader.
struct Face {
  sv::SkinState state;
  sv::LoadedSkin skin;
  sv::OverlaySurfaces surfaces;
  sv::FixedClock clock{sv::LocalTime{}};
  sv::SplitMixRandom random;

  Face() {
    sv::SetTxtWriter w;
    w.set("backOn", "1");
    const char* units[] = {"hours", "minutes", "seconds"};
    for (int u = 0; u < 3; ++u) {
      const std::string unit = units[u];
      w.set(unit + "On", "1");
      w.set(unit + "ZeroMode", "2");
      w.setNumber(unit + "TensX", 4 + 40 * u);
      w.setNumber(unit + "TensY", 6);
      w.setNumber(unit + "UnitsX", 18 + 40 * u);
      w.setNumber(unit + "UnitsY", 6);
    }
    for (const char* loop : {"upAni", "downAni"}) {
      const std::string l = loop;
      w.set(l + "On", "1");
      w.setNumber(l + "Delay", 2);
      w.setNumber(l + "LastFrame", 7);
    }
    for (const char* unit : {"hourAni", "minuteAni", "secondAni"}) {
      const std::string u = unit;
      w.set(u + "On", "1");
      w.set(u + "Layer", u == "minuteAni" ? "2" : "1");
      w.set(u + "Scaled", u == "secondAni" ? "1" : "0");
      w.setNumber(u + "LastFrame", u == "secondAni" ? 9 : 0);
    }
    const std::string text = w.text();
    sv::initFieldPositions(state.fieldPositions);
    sv::resetSkinState(state.settings, state.counters);
    sv::readSkinSettingsFrom(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        state.fieldPositions, state.settings);
    state.counters.secondAniSpan = sv::spanRule(59, state.settings.secondAniLastFrame).value_or(0);

    sv::SkinImages& img = skin.images;
    sprite(img.backPic, img.backMask, kWidth, kHeight, 1);
    for (std::size_t d = 0; d < 10; ++d) {
      sprite(img.minNumberPic[d], img.minNumberMask[d], kDigitWidth, kDigitHeight,
             static_cast<int>(d));
    }
    frames(img.upAniPic, img.upAniMask, 8, 20);
    frames(img.downAniPic, img.downAniMask, 8, 30);
    frames(img.hAniPic, img.hAniMask, 24, 40);
    frames(img.mAniPic, img.mAniMask, 60, 70);
    frames(img.sAniPic, img.sAniMask, 10, 130);
    skin.compositionSize = {kWidth, kHeight};
    sv::prepareSurfaces(surfaces, skin.compositionSize, skin.compositionSize);
  }

  void render(int tick) {
    sv::LocalTime t;
    t.hour = 13;
    t.minute = 47;
    t.second = (tick / 20) % 60;
    clock.set(t);
    // Drawn in full every time: this measures the drawing, not the frames a tick may leave out
    // because they equal the last one.
    sv::forgetFrame(surfaces);
    sv::renderFrame(sv::FrameInputs{state, skin.images, true, clock, random, 0x00F0F0F0}, surfaces);
  }
};

// The pixel bytes of one frame's raster operations, each sprite as its mask blit and its picture
// blit: the clear, two blits for each of the background, the five animations and the six digits,
// then the clear of picTime and the copy onto it. The yardstick of the face's work, whichever way
// it is drawn.
constexpr std::size_t kFramePixels = std::size_t{kWidth} * kHeight * (1 + 2 * 6) +
                                     std::size_t{kDigitWidth} * kDigitHeight * 2 * 6 +
                                     std::size_t{kWidth} * kHeight * 2;
constexpr std::size_t kFrameBytes = kFramePixels * sizeof(sv::Pixel);
// The bytes the frame writes when each sprite, its mask and picture of one size, is one pass.
constexpr std::size_t kOnePassFramePixels = std::size_t{kWidth} * kHeight * (1 + 6) +
                                            std::size_t{kDigitWidth} * kDigitHeight * 6 +
                                            std::size_t{kWidth} * kHeight * 2;
constexpr std::size_t kOnePassFrameBytes = kOnePassFramePixels * sizeof(sv::Pixel);

void BM_RenderFrame(benchmark::State& state) {
  Face face;
  int tick = 0;
  face.render(tick++);  // the first frame, as the program draws it after a load
  for (auto _ : state) {
    face.render(tick++);
    benchmark::DoNotOptimize(face.surfaces.picTime.pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrameBytes));
}

void copyBytes(benchmark::State& state, std::size_t bytes) {
  std::vector<std::uint8_t> from(bytes, 0x5A), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_CopyFrameBytes(benchmark::State& state) {
  copyBytes(state, kFrameBytes);
}

void BM_CopyOnePassFrameBytes(benchmark::State& state) {
  copyBytes(state, kOnePassFrameBytes);
}

BENCHMARK(BM_RenderFrame)->ComputeStatistics("min", sv::bench::minimum);
BENCHMARK(BM_CopyFrameBytes)->ComputeStatistics("min", sv::bench::minimum);
BENCHMARK(BM_CopyOnePassFrameBytes)->ComputeStatistics("min", sv::bench::minimum);

}  // namespace

int main(int argc, char** argv) {
  if (!sv::bench::initialize(&argc, argv)) return 1;
  sv::bench::CapturingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  sv::bench::reportRatio(reporter, "BM_RenderFrame", "BM_CopyFrameBytes", 2.0,
                         "one 120 x 32 frame, background, 6 digits, 5 animations");
  sv::bench::reportRatio(reporter, "BM_RenderFrame", "BM_CopyOnePassFrameBytes", std::nullopt,
                         "the same frame against a copy of only the bytes it writes, a pass a sprite");
  benchmark::Shutdown();
  return 0;
}

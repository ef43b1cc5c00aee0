// A clock face in memory for the renderer's tests: the skin state and holders filled by hand,
// an injected clock and generator, and helpers that tell which sprite a pixel came from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/bitmap.h"
#include "core/clock.h"
#include "overlay/render_frame.h"
#include "skin/load_skin.h"
#include "skin/skin_settings.h"

namespace sv::test {

// A colour no skin image of these tests uses, so a pixel of it is the ground.
inline constexpr Pixel kButtonFace = 0x00A0B0C0;

inline ImageHolder solid(int width, int height, Pixel colour) {
  return Bitmap(width, height, colour);
}

// Sets a record field of SkinSettings by its name, padded with blanks on the right.
inline void setField(SkinSettings& settings, std::string_view name, std::string_view value) {
  for (const SkinFieldSpec& f : kSkinFields) {
    if (f.name != name || !f.record) continue;
    ASSERT_LE(value.size(), f.width) << name << " is " << int{f.width} << " wide";
    std::string padded(value);
    padded.resize(f.width, ' ');
    (settings.*f.record).assign(padded);
    return;
  }
  FAIL() << "no record field " << name;
}

// A generator that hands out given values in turn and records how it was seeded.
class ScriptedRandom final : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<double> values = {0.0}) : values_(std::move(values)) {}
  void reseed(float seed) override { seeds.push_back(seed); }
  double next() override {
    const double v = values_[next_ % values_.size()];
    ++next_;
    return v;
  }
  std::vector<float> seeds;

 private:
  std::vector<double> values_;
  std::size_t next_ = 0;
};

inline LocalTime at(int hour, int minute, int second) {
  LocalTime t;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

// The state right after a load of a skin with nothing on: every field blank, counters 0, the
// composition surface `size`, the visible surface as large unless a test says otherwise.
class FaceTest : public ::testing::Test {
 protected:
  explicit FaceTest(Size size = {8, 2}) {
    for (const SkinFieldSpec& f : kSkinFields) {
      if (f.record) (state.settings.*f.record).blank();
    }
    skin.compositionSize = size;
    clockSize = size;
  }

  void set(std::string_view field, std::string_view value) {
    setField(state.settings, field, value);
  }

  void prepare() { prepareSurfaces(surfaces, skin.compositionSize, clockSize); }

  // One frame at the clock's time; prepares the surfaces before the first.
  void frame() {
    if (!prepared_) {
      prepare();
      prepared_ = true;
    }
    renderFrame(FrameInputs{state, skin.images, animation, clock, random, kButtonFace}, surfaces);
  }

  Pixel face(int x, int y = 0) const { return surfaces.picTempTime.at(x, y); }

  SkinState state;
  LoadedSkin skin;
  OverlaySurfaces surfaces;
  Size clockSize;
  FixedClock clock{at(9, 5, 7)};
  ScriptedRandom random;
  bool animation = true;

 private:
  bool prepared_ = false;
};

// Frames 0 to last of an animation: 1 x 1 opaque pictures of the colours frameColour(n).
inline Pixel frameColour(int group, int n) {
  return rgb(static_cast<std::uint8_t>(10 + n), static_cast<std::uint8_t>(group * 40),
             static_cast<std::uint8_t>(200));
}
inline void fillFrames(std::vector<ImageHolder>& pics, std::vector<ImageHolder>& masks, int group,
                       int last, int width = 1) {
  pics.assign(static_cast<std::size_t>(last) + 1, std::nullopt);
  masks.assign(static_cast<std::size_t>(last) + 1, std::nullopt);
  for (int n = 0; n <= last; ++n) {
    pics[static_cast<std::size_t>(n)] = solid(width, 1, frameColour(group, n));
    masks[static_cast<std::size_t>(n)] = solid(width, 1, kBlack);
  }
}
// The frame number a pixel of group `group` shows, -1 when it is none of them.
inline int frameShown(Pixel p, int group) {
  for (int n = 0; n < 200; ++n) {
    if (p == frameColour(group, n)) return n;
  }
  return -1;
}

// Compares two bitmaps and names the first pixel that differs.
inline ::testing::AssertionResult sameImage(const Bitmap& actual, const Bitmap& expected) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure()
           << "size " << actual.width() << "x" << actual.height() << ", expected "
           << expected.width() << "x" << expected.height();
  }
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      if (actual.at(x, y) != expected.at(x, y)) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is 0x" << std::hex << actual.at(x, y)
               << ", expected 0x" << expected.at(x, y);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace sv::test

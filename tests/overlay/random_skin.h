// Skins of every odd shape for the renderer's tests: every field of the record, the counters and
// colour values, the images, the array lengths, the sizes and the clock drawn at random, mostly
// from the values that switch things on and sometimes from anything at all.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "face_fixture.h"

namespace sv::test {

class RandomSkin {
 public:
  explicit RandomSkin(std::uint32_t seed) : gen_(seed) {}

  void fill(SkinState& state, LoadedSkin& skin, Size& clockSize, LocalTime& time) {
    fillFields(state);
    for (std::int16_t* v :
         {&state.counters.redValue, &state.counters.greenValue, &state.counters.blueValue,
          &state.counters.upAniTick, &state.counters.upAniFrame, &state.counters.downAniTick,
          &state.counters.downAniFrame, &state.counters.hourAniSpan, &state.counters.minuteAniSpan,
          &state.counters.secondAniSpan, &state.scaledAniSlot[0], &state.scaledAniSlot[1],
          &state.scaledAniSlot[2]}) {
      *v = counter();
    }
    SkinImages& img = skin.images;
    img.backPic = holder();
    img.backMask = holder();
    for (std::size_t d = 0; d < 10; ++d) {
      img.minNumberPic[d] = holder();
      img.minNumberMask[d] = holder();
    }
    for (auto* array :
         {&img.upAniPic, &img.upAniMask, &img.downAniPic, &img.downAniMask, &img.hAniPic,
          &img.hAniMask, &img.mAniPic, &img.mAniMask, &img.sAniPic, &img.sAniMask}) {
      array->resize(pick(0, 70));
      for (ImageHolder& h : *array) h = holder();
    }
    skin.compositionSize = {pick(0, 50), pick(0, 30)};
    clockSize = {pick(0, 60), pick(0, 40)};
    // A clock out of its ranges, too: the texts then have other lengths and signs.
    time = test::at(pick(-30, 130), pick(-3, 170), pick(-100, 70));
  }

  // Every field of the record anew, as an edit of the settings while the face runs.
  void fillFields(SkinState& state) {
    for (const SkinFieldSpec& f : kSkinFields) {
      if (f.record) (state.settings.*f.record).assign(fieldValue(f.width));
    }
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }

  // Mostly the values that switch things on, sometimes numbers of any sign and width, blanks and
  // characters that make no number.
  std::string fieldValue(std::uint8_t width) {
    static const char* const kSwitches[] = {"1", "2", "0", "+", "-", " ", "x"};
    std::string v;
    if (width == 1) return kSwitches[pick(0, 6)];
    switch (pick(0, 3)) {
      case 0:
        v = std::string(width, ' ');
        break;
      case 1:
        v = std::to_string(pick(width == 2 ? -9 : -999, width == 2 ? 99 : 9999));
        break;
      case 2:
        v = std::to_string(pick(-9, 60));
        break;
      default:
        v = std::string(width, '#');
    }
    if (v.size() > width) v.resize(width);
    v.resize(width, ' ');
    return v;
  }

  std::int16_t counter() {
    switch (pick(0, 3)) {
      case 0:
        return 0;
      case 1:
        return static_cast<std::int16_t>(pick(-32768, 32767));
      case 2:
        return static_cast<std::int16_t>(pick(0, 1) ? 32767 : -32768);
      default:
        return static_cast<std::int16_t>(pick(-60, 300));
    }
  }

  ImageHolder holder() {
    if (pick(0, 4) == 0) return std::nullopt;
    Bitmap b(pick(1, 60), pick(1, 40));
    for (Pixel& p : b.pixels()) p = static_cast<Pixel>(gen_()) & 0x00FFFFFF;
    return b;
  }

  std::mt19937 gen_;
};

}  // namespace sv::test

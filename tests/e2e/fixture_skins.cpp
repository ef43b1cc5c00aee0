/*
 * Draws small clock skins in memory, writes each one out as a folder of bitmaps and settings, and
 * packs that folder into a skin file. Each table entry passes through fixtureSource, which builds
 * the face and its ten digits, then through the forge writer and the packer. Errors travel as
 * text: an empty string means success, and the first failure ends the run. A manifest beside the
 * skins folder records the colours of each packed skin.
 */
#include "fixture_skins.h"

#include <fstream>
#include <system_error>

#include "core/text_codec.h"
#include "forge.h"
#include "pack.h"

namespace sv::e2e {

namespace {

constexpr int kDigitWidth = 6, kDigitHeight = 12, kStroke = 2;
// Centres the digits: 6 rows above, 12 of digit and 6 below fill the 24-row face.
constexpr int kDigitTop = 6;
// Tens and units of hours, minutes and seconds.
constexpr int kDigitX[6] = {8, 15, 29, 36, 50, 57};

// Paints the strokes whose bits are set in the segment mask. With these sizes mid is 5, so the
// upper verticals cover rows 0 to 6 and the lower ones rows 5 to 11; both overlap the middle bar,
// leaving no gap when that bar is off, as in a 0.
forge::Sprite digitSprite(int digit, Pixel colour) {
  forge::Sprite s(kDigitWidth, kDigitHeight);
  const std::uint8_t seg = forge::segmentsOf(digit);
  const int w = kDigitWidth, h = kDigitHeight, t = kStroke, mid = (h - t) / 2;
  if (seg & 0x01) s.paintRect(0, 0, w, t, colour);              // a: top
  if (seg & 0x02) s.paintRect(w - t, 0, t, mid + t, colour);    // b: top right
  if (seg & 0x04) s.paintRect(w - t, mid, t, h - mid, colour);  // c: bottom right
  if (seg & 0x08) s.paintRect(0, h - t, w, t, colour);          // d: bottom
  if (seg & 0x10) s.paintRect(0, mid, t, h - mid, colour);      // e: bottom left
  if (seg & 0x20) s.paintRect(0, 0, t, mid + t, colour);        // f: top left
  if (seg & 0x40) s.paintRect(0, mid, w, t, colour);            // g: middle
  return s;
}

forge::SkinSource fixtureSource(const FixtureSkin& skin) {
  forge::SkinSource src;
  // The ground: opaque through an all-black mask.
  Bitmap back(kFixtureWidth, kFixtureHeight, skin.ground);
  // Each colon is two 2x2 dots, in the gap between digit pairs: columns 24 and 25 lie between
  // digits ending at 20 and starting at 29.
  for (const int x : {24, 45}) {  // the colons between the pairs
    for (const int y : {10, 15}) {
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) back.set(x + dx, y + dy, skin.digits);
      }
    }
  }
  src.add("back.bmp", back);
  src.add("backm.bmp", Bitmap(kFixtureWidth, kFixtureHeight, kBlack));
  src.set("backOn", "1");
  src.set("backMaskMode", "1");
  for (int d = 0; d <= 9; ++d) {
    forge::Sprite s = digitSprite(d, skin.digits);
    src.add(std::to_string(d) + ".bmp", std::move(s.picture));
    src.add(std::to_string(d) + "m.bmp", std::move(s.mask));
  }
  src.set("digitMaskMode", "1");
  const char* units[3] = {"hours", "minutes", "seconds"};
  for (int u = 0; u < 3; ++u) {
    const std::string name = units[u];
    src.set(name + "On", "1");
    src.set(name + "ZeroMode", "2");
    // For minutes u is 1, so the tens go to x 29 and the units to x 36.
    src.setNumber(name + "TensX", kDigitX[2 * u]);
    src.setNumber(name + "TensY", kDigitTop);
    src.setNumber(name + "UnitsX", kDigitX[2 * u + 1]);
    src.setNumber(name + "UnitsY", kDigitTop);
  }
  src.set("colorCycleOn", "0");
  if (skin.heavyFrames > 0) {
    // White pictures over a white shared mask leave the face as it is.
    constexpr int kHeavyWidth = 320, kHeavyHeight = 240;
    src.set("secondAniOn", "1");
    src.set("secondAniMaskMode", "2");
    src.set("secondAniLayer", "2");
    src.set("secondAniScaled", "0");
    src.add("sani0m.bmp", Bitmap(kHeavyWidth, kHeavyHeight, kWhite));
    for (int n = 0; n < skin.heavyFrames; ++n) {
      src.add("sani" + std::to_string(n) + ".bmp", Bitmap(kHeavyWidth, kHeavyHeight, kWhite));
    }
  }
  return src;
}

std::string colourText(Pixel p) {
  return std::to_string(redOf(p)) + "," + std::to_string(greenOf(p)) + "," +
         std::to_string(blueOf(p));
}

}  // namespace

std::string writeFixtureSkins(const std::filesystem::path& skinsFolder) {
  std::error_code ec;
  std::filesystem::create_directories(skinsFolder, ec);
  const std::filesystem::path work = skinsFolder.parent_path() / "fixture-sources";
  std::ofstream manifest(skinsFolder.parent_path() / "fixtures.txt", std::ios::binary);
  for (const FixtureSkin& skin : kFixtureSkins) {
    const forge::SkinSource src = fixtureSource(skin);
    // Problems collected while building are checked before anything of this skin is written; only
    // the first is reported.
    if (!src.problems.empty()) return std::string(skin.file) + ": " + src.problems.front();
    const std::filesystem::path folder = work / skin.file;
    if (std::string e = forge::writeSkinSource(src, folder); !e.empty()) return e;
    if (std::string e = qxskin::packFolder(folder, skinsFolder / skin.file, cp1251Codec());
        !e.empty()) {
      return e;
    }
    manifest << skin.file << " " << colourText(skin.ground) << " " << colourText(skin.digits)
             << "\n";
  }
  // Reached only when every skin was packed; an earlier return leaves the source folders on disk.
  // A failed removal is ignored.
  std::filesystem::remove_all(work, ec);
  return manifest ? std::string() : "cannot write fixtures.txt";
}

}  // namespace sv::e2e

// The project's skins as skinforge writes them: complete, loadable, exactly what each recipe
// means to be, and together a tour of everything a skin can do.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "core/bmp.h"
#include "core/clock.h"
#include "core/paths.h"
#include "forge.h"
#include "core/colour.h"
#include "overlay/legibility.h"
#include "overlay/next_change.h"
#include "overlay/render_frame.h"
#include "pack.h"
#include "skin/load_skin.h"
#include "skin/skin_settings.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

using test::listFolder;
using test::TempDir;

// Passed to every frame as its button face colour. Being fixed, it cannot cause a difference when
// two faces are compared pixel by pixel.
constexpr Pixel kButtonFace = 0x00F0F0F0;

// One bundled skin: its source folder as skinforge wrote it, the settings read back from that
// folder's set.txt, and the skin loaded from its package as the program loads it.
struct Forged {
  std::string name;
  std::filesystem::path folder;
  // Parsed straight from the text of set.txt, while state below is what loadSkin made of the
  // package. Tests of what a recipe wrote use this one; tests of what was loaded, and the
  // rendering, start from state.
  SkinSettings settings;
  MaskModes masks;
  SkinState state;
  LoadedSkin skin;
};

// A field of the record or of the mask modes by its name; null for a name that is none.
template <typename Settings, typename Masks>
auto findField(Settings& s, Masks& m, std::string_view name) -> decltype(&s.backOn) {
  // The return type follows the constness of the record: a const SkinSettings gives a const
  // FixedField pointer, so one template serves both the read-only lookups and face(), which writes
  // through the result.
  for (const SkinFieldSpec& f : kSkinFields) {
    // Each entry of the table names a member either of the record or of the mask modes. A null
    // f.record means that the field lives in MaskModes and is reached through f.load.
    if (f.name == name) return f.record ? &(s.*f.record) : &(m.*f.load);
  }
  return nullptr;
}

// Sets only the time of day; the date and the milliseconds keep the defaults of LocalTime, so two
// times made here differ in nothing but these three fields.
LocalTime at(int hour, int minute, int second) {
  LocalTime t;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

class BundledSkinsTest : public ::testing::Test {
 protected:
  // An ASSERT here returns from this function at once, so after a failing recipe neither that skin
  // nor the ones behind it reach skins_.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    skins_ = new std::vector<std::unique_ptr<Forged>>;
    // The app folder is the root the loader is given, with the packages under skins. The source
    // folders are made beside it, not inside it.
    std::filesystem::create_directories(*dir_ / "app" / "skins");
    for (const forge::SkinRecipe& recipe : forge::skinRecipes()) {
      auto f = std::make_unique<Forged>();
      f->name = std::string(recipe.name);
      f->folder = *dir_ / ("src-" + f->name);
      ASSERT_EQ(forge::writeSkinSource(recipe.make(), f->folder), "") << f->name;
      const std::string text = test::readFile(f->folder / "set.txt");
      const std::vector<std::uint8_t> bytes(text.begin(), text.end());
      // The order matters: the positions are filled in and the record reset before the text is
      // read, because the reader takes both. The counters are only there for the reset and are
      // dropped afterwards.
      FieldPositions positions;
      initFieldPositions(positions);
      ViewCounters counters;
      resetSkinState(f->settings, counters);
      f->masks = readSkinSettingsFrom(bytes, positions, f->settings);

      const auto package = *dir_ / "app" / "skins" / (f->name + ".qxs");
      ASSERT_EQ(qxskin::packFolder(f->folder, package, cp1251Codec()), "") << f->name;
      // A new host for each skin, so that an event recorded during the load belongs to this skin.
      // A bundled skin has to load without a single one, beyond giving the outcome Loaded.
      test::RecordingLoadHost host;
      ASSERT_EQ(
          loadSkin(LoadEnvironment{*dir_ / "app", cp1251Codec()}, package, f->state, f->skin, host),
          LoadOutcome::Loaded)
          << f->name;
      EXPECT_TRUE(host.events.empty()) << f->name;
      skins_->push_back(std::move(f));
    }
  }
  // The skins go before the folder that holds their files. Both pointers return to null, as before
  // the setup, which matters when the suite is run again in the same process.
  static void TearDownTestSuite() {
    delete skins_;
    skins_ = nullptr;
    delete dir_;
    dir_ = nullptr;
  }

  // The const covers the list and its pointers, not the Forged objects behind them: those can
  // still be modified through a reference from here, so callers must treat them as read-only.
  static const std::vector<std::unique_ptr<Forged>>& skins() { return *skins_; }
  // Has to build the same path SetUpTestSuite packed to; a change of the layout must be made in
  // both places.
  static std::filesystem::path packageOf(const Forged& f) {
    return *dir_ / "app" / "skins" / (f.name + ".qxs");
  }

  // The face after `ticks` frames within the second `time`, from the state the load left, with
  // the fields of `switchedOff` set to "0" first (to look at one layer on its own). The clock's
  // milliseconds run on by 50 a tick, as the program's timer makes them, so that the generator
  // is seeded anew on every frame.
  static Bitmap face(const Forged& f, LocalTime time, int ticks, bool animation,
                     const std::vector<std::string_view>& switchedOff = {}) {
    SkinState state = f.state;
    MaskModes unused;
    for (const std::string_view field : switchedOff) {
      FixedField* on = findField(state.settings, unused, field);
      EXPECT_TRUE(on && on->assign("0")) << field;
    }
    OverlaySurfaces surfaces;
    prepareSurfaces(surfaces, f.skin.compositionSize, f.skin.compositionSize);
    FixedClock clock(time);
    SplitMixRandom random;
    for (int i = 0; i < ticks; ++i) {
      time.millisecond = i * 50 % 1000;
      clock.set(time);
      renderFrame(FrameInputs{state, f.skin.images, animation, clock, random, kButtonFace}, surfaces);
    }
    return surfaces.picTempTime;
  }

 private:
  static TempDir* dir_;
  static std::vector<std::unique_ptr<Forged>>* skins_;
};

TempDir* BundledSkinsTest::dir_ = nullptr;
std::vector<std::unique_ptr<Forged>>* BundledSkinsTest::skins_ = nullptr;

// --- What each skin is meant to be -----------------------------------------------------------

// The switches each recipe means to set, as "field=value" words. One-character fields are
// compared as they stand; wider ones are numbers.
struct Intended {
  std::string_view skin;
  std::string_view fields;
};

constexpr Intended kIntended[] = {
    {"amber",
     "backOn=1 backMaskMode=1 digitMaskMode=1 hoursOn=1 hoursZeroMode=2 minutesOn=1 "
     "minutesZeroMode=2 secondsOn=0 colorCycleOn=0 upAniOn=1 upAniMaskMode=2 upAniDelay=10 "
     "upAniLastFrame=1 downAniOn=0 hourAniOn=0 minuteAniOn=0 secondAniOn=0"},
    {"analog",
     "backOn=1 backMaskMode=1 digitMaskMode=1 hoursOn=1 hoursZeroMode=2 minutesOn=1 "
     "minutesZeroMode=2 secondsOn=0 colorCycleOn=0 upAniOn=0 downAniOn=0 hourAniOn=1 "
     "hourAniMaskMode=1 hourAniLayer=1 hourAniScaled=0 minuteAniOn=1 minuteAniMaskMode=1 "
     "minuteAniLayer=1 minuteAniScaled=0 secondAniOn=1 secondAniMaskMode=1 secondAniLayer=2 "
     "secondAniScaled=0"},
    {"duo",
     "backOn=1 backMaskMode=1 digitMaskMode=1 hoursOn=1 hoursZeroMode=2 minutesOn=1 "
     "minutesZeroMode=2 secondsOn=0 colorCycleOn=0 upAniOn=0 downAniOn=0 hourAniOn=0 "
     "minuteAniOn=0 secondAniOn=1 secondAniMaskMode=1 secondAniLayer=1 secondAniScaled=0"},
    {"example",
     "backOn=1 backMaskMode=1 digitMaskMode=2 hoursOn=1 hoursZeroMode=2 minutesOn=1 "
     "minutesZeroMode=2 secondsOn=1 secondsZeroMode=2 colorCycleOn=0 upAniOn=1 upAniMaskMode=2 "
     "upAniLastFrame=1 downAniOn=1 downAniMaskMode=1 downAniLastFrame=31 hourAniOn=1 "
     "hourAniLayer=1 hourAniScaled=0 minuteAniOn=1 minuteAniLayer=2 minuteAniScaled=1 "
     "minuteAniLastFrame=29 secondAniOn=1 secondAniLayer=1 secondAniScaled=0"},
    {"ink",
     "backOn=1 backMaskMode=1 digitMaskMode=1 hoursOn=1 hoursZeroMode=1 minutesOn=1 "
     "minutesZeroMode=2 secondsOn=0 colorCycleOn=0 upAniOn=0 downAniOn=0 hourAniOn=0 "
     "minuteAniOn=0 secondAniOn=0"},
    {"lcd",
     "backOn=1 backMaskMode=1 digitMaskMode=0 hoursOn=1 hoursZeroMode=2 minutesOn=1 "
     "minutesZeroMode=2 secondsOn=1 secondsZeroMode=2 colorCycleOn=1 redMode=1 redDirection=- "
     "redStep=0 greenMode=1 greenDirection=- greenStep=0 blueMode=1 blueDirection=+ blueStep=1 "
     "blueLimit=96 upAniOn=0 downAniOn=0 hourAniOn=0 minuteAniOn=0 secondAniOn=0"},
    {"night",
     "backOn=1 backMaskMode=1 digitMaskMode=2 hoursOn=1 hoursZeroMode=2 minutesOn=1 "
     "minutesZeroMode=2 secondsOn=0 colorCycleOn=1 redMode=2 greenMode=1 greenDirection=- "
     "greenStep=0 blueMode=1 blueDirection=- blueStep=0 upAniOn=0 downAniOn=1 downAniMaskMode=1 "
     "downAniDelay=2 downAniLastFrame=99 hourAniOn=1 hourAniMaskMode=2 hourAniLayer=1 "
     "hourAniScaled=1 hourAniLastFrame=12 minuteAniOn=0 secondAniOn=0"},
    {"orbit",
     "backOn=1 backMaskMode=1 digitMaskMode=1 hoursOn=1 hoursZeroMode=2 minutesOn=1 "
     "minutesZeroMode=2 secondsOn=0 colorCycleOn=0 upAniOn=0 downAniOn=0 hourAniOn=1 "
     "hourAniMaskMode=1 hourAniLayer=2 hourAniScaled=0 minuteAniOn=1 minuteAniMaskMode=1 "
     "minuteAniLayer=1 minuteAniScaled=0 secondAniOn=1 secondAniMaskMode=1 secondAniLayer=2 "
     "secondAniScaled=0"},
};

// Fails both for a recipe without a row and for a row without a recipe. The next test walks
// kIntended alone, so without this one a new skin would pass with its switches unchecked.
TEST_F(BundledSkinsTest, EverySkinHasItsIntentionsWrittenDown) {
  std::set<std::string> bundled, described;
  for (const auto& f : skins()) bundled.insert(f->name);
  for (const Intended& i : kIntended) described.insert(std::string(i.skin));
  EXPECT_EQ(bundled, described);
}

TEST_F(BundledSkinsTest, EachSetTxtReadsBackWithTheIntendedSwitches) {
  for (const Intended& intended : kIntended) {
    SCOPED_TRACE(std::string(intended.skin));
    const auto it = std::find_if(skins().begin(), skins().end(),
                                 [&](const auto& f) { return f->name == intended.skin; });
    ASSERT_NE(it, skins().end());
    const Forged& f = **it;
    std::istringstream words{std::string(intended.fields)};
    for (std::string word; words >> word;) {
      const std::size_t eq = word.find('=');
      ASSERT_NE(eq, std::string::npos) << word;
      const std::string name = word.substr(0, eq), value = word.substr(eq + 1);
      const FixedField* field = findField(f.settings, f.masks, name);
      ASSERT_NE(field, nullptr) << name;
      // A field of one character may hold a sign, as in redDirection=-, which std::stoi would
      // throw on, so it is compared as text. A wider field that holds no number gives an empty
      // optional, which equals no integer and fails.
      if (field->width() == 1) {
        EXPECT_EQ(field->text(), value) << name;
      } else {
        EXPECT_EQ(field->number(), std::stoi(value)) << name;
      }
    }
  }
}

TEST_F(BundledSkinsTest, SetTxtHoldsEveryFieldTheRecipeSetAndBlanksElsewhere) {
  for (const forge::SkinRecipe& recipe : forge::skinRecipes()) {
    SCOPED_TRACE(std::string(recipe.name));
    // The recipe is made a second time and compared with what the first making wrote to disk, so a
    // recipe has to give the same settings on every call.
    const forge::SkinSource made = recipe.make();
    const auto it = std::find_if(skins().begin(), skins().end(),
                                 [&](const auto& f) { return f->name == recipe.name; });
    ASSERT_NE(it, skins().end());
    for (const SkinFieldSpec& spec : kSkinFields) {
      const FixedField* meant =
          findField(made.settings.settings(), made.settings.masks(), spec.name);
      const FixedField* read = findField((*it)->settings, (*it)->masks, spec.name);
      if (meant->hasValue()) {
        EXPECT_EQ(read->text(), meant->text()) << spec.name;
      } else {
        // A field the recipe left alone must come back blank, not as a zero. This also shows up a
        // value that was written at the position of some other field.
        EXPECT_TRUE(read->isBlank()) << spec.name << " holds \"" << read->text() << "\"";
      }
    }
  }
}

// --- The files of each skin ------------------------------------------------------------------

// One picture the loader reads and where its mask comes from: "" for no mask, the picture's own
// name for a picture that masks itself.
struct Asked {
  std::string picture;
  std::string mask;
};

// Every file the loader asks for, worked out from the settings as they were read back.
std::vector<Asked> filesAskedFor(const SkinSettings& s, const MaskModes& m) {
  std::vector<Asked> asked;
  const auto group = [&asked](std::string_view prefix, int last, const FixedField& mode) {
    // The last frame is included, so last = 1 gives two pictures and last = -1 gives none. In mode
    // 2 all of them name the mask of frame 0, and a mode other than 0, 1 or 2 leaves the mask
    // empty, which the file test reports.
    for (int n = 0; n <= last; ++n) {
      const std::string picture = forge::pictureFile(prefix, n);
      const std::string mask = mode.is("0")   ? picture
                               : mode.is("1") ? forge::maskFile(prefix, n)
                               : mode.is("2") ? forge::maskFile(prefix, 0)
                                              : "";
      asked.push_back({picture, mask});
    }
  };
  // There is one background and so no shared mask: every mode but 0 and 1 means no mask.
  if (s.backOn.is("1")) {
    asked.push_back({"back.bmp", m.backMaskMode.is("0")   ? "back.bmp"
                                 : m.backMaskMode.is("1") ? "backm.bmp"
                                                          : ""});
  }
  // The digits depend on no switch: all ten are asked for even if a unit is hidden. Their file
  // names have an empty prefix.
  group("", 9, m.digitMaskMode);
  // A last frame that is no number becomes -1, for which group() lists no file at all.
  const auto frames = [](const FixedField& last) { return last.number().value_or(-1); };
  if (s.upAniOn.is("1")) group("upani", frames(s.upAniLastFrame), m.upAniMaskMode);
  if (s.downAniOn.is("1")) group("dowani", frames(s.downAniLastFrame), m.downAniMaskMode);
  const auto timed = [&](const FixedField& on, const FixedField& scaled, const FixedField& last,
                         int largest, std::string_view prefix, const FixedField& mode) {
    // A scaled animation has as many frames as its last-frame field says; an unscaled one has a
    // frame for each value of its unit. For night, hourAniScaled=1 and hourAniLastFrame=12 give 13
    // pictures, where unscaled hours would give 24.
    if (on.is("1")) group(prefix, scaled.is("1") ? frames(last) : largest, mode);
  };
  timed(s.hourAniOn, s.hourAniScaled, s.hourAniLastFrame, 23, "hani", m.hourAniMaskMode);
  timed(s.minuteAniOn, s.minuteAniScaled, s.minuteAniLastFrame, 59, "mani", m.minuteAniMaskMode);
  timed(s.secondAniOn, s.secondAniScaled, s.secondAniLastFrame, 59, "sani", m.secondAniMaskMode);
  return asked;
}

bool isPureBlackAndWhite(const Bitmap& b) {
  return std::all_of(b.pixels().begin(), b.pixels().end(),
                     [](Pixel p) { return p == kBlack || p == kWhite; });
}

// And each file of a set for dark or light taskbars draws one of those pictures or masks again,
// at its size; a set need not draw them all.
TEST_F(BundledSkinsTest, EveryFileTheLoaderAsksForIsThereAndNothingElse) {
  for (const auto& f : skins()) {
    SCOPED_TRACE(f->name);
    const std::vector<Asked> asked = filesAskedFor(f->settings, f->masks);
    std::set<std::string> expected = {"set.txt"};
    const auto decoded = [&f](const std::string& name) {
      const std::string content = test::readFile(f->folder / pathFromUtf8(name));
      const auto bmp = decodeBmp(std::vector<std::uint8_t>(content.begin(), content.end()));
      EXPECT_TRUE(bmp.ok()) << name << " is no picture";
      return bmp.ok() ? bmp.value() : Bitmap();
    };
    const Size face = f->skin.compositionSize;
    std::map<std::string, Size> sizes;
    for (const Asked& a : asked) {
      expected.insert(a.picture);
      EXPECT_FALSE(a.mask.empty()) << a.picture << " would have no mask";
      const Bitmap picture = decoded(a.picture);
      sizes[a.picture] = picture.size();
      EXPECT_LE(picture.width(), face.width) << a.picture;
      EXPECT_LE(picture.height(), face.height) << a.picture;
      if (a.mask.empty() || a.mask == a.picture) continue;
      expected.insert(a.mask);
      // A mask of another size than its picture lets part of the picture filter the face, or
      // blanks the face beside it; a grey mask pixel tints what lies beneath.
      const Bitmap mask = decoded(a.mask);
      sizes[a.mask] = mask.size();
      EXPECT_EQ(mask.size(), picture.size()) << a.mask << " for " << a.picture;
      EXPECT_TRUE(isPureBlackAndWhite(mask)) << a.mask;
    }
    for (const TaskbarTone tone : kTaskbarTones) {
      const std::string set(toneName(tone));
      if (!std::filesystem::is_directory(f->folder / set)) continue;
      expected.insert(set);
      for (const std::string& name : listFolder(f->folder / set)) {
        ASSERT_TRUE(sizes.count(name)) << set << "/" << name << " draws nothing the skin shows";
        const Bitmap again = decoded(set + "/" + name);
        EXPECT_EQ(again.size(), sizes[name]) << set << "/" << name;
        if (name.ends_with("m.bmp")) {
          EXPECT_TRUE(isPureBlackAndWhite(again)) << set << "/" << name;
        }
      }
    }
    EXPECT_EQ(listFolder(f->folder), std::vector<std::string>(expected.begin(), expected.end()));
  }
}

TEST_F(BundledSkinsTest, EveryRecipeLoadsWithEveryPictureItsSettingsCallFor) {
  const auto allLoaded = [](const std::vector<ImageHolder>& pics,
                            const std::vector<ImageHolder>& masks, int last) {
    // Both lists must have exactly last + 1 entries. With a mask shared by all frames, the loaded
    // skin still has to hold a mask at every frame's index.
    const auto count = static_cast<std::size_t>(last + 1);
    if (pics.size() != count || masks.size() != count) {
      return ::testing::AssertionFailure() << pics.size() << " and " << masks.size() << " frames";
    }
    for (std::size_t n = 0; n < count; ++n) {
      if (!pics[n] || !masks[n]) return ::testing::AssertionFailure() << "frame " << n << " empty";
    }
    return ::testing::AssertionSuccess();
  };
  for (const auto& f : skins()) {
    SCOPED_TRACE(f->name);
    const SkinSettings& s = f->state.settings;
    const SkinImages& img = f->skin.images;
    // Every bundled skin must have a background. Both checks are fatal because the size of backPic
    // is read right after them.
    ASSERT_TRUE(s.backOn.is("1"));
    ASSERT_TRUE(img.backPic && img.backMask);
    EXPECT_EQ(f->skin.compositionSize, img.backPic->size());
    for (std::size_t d = 0; d < 10; ++d) {
      EXPECT_TRUE(img.minNumberPic[d] && img.minNumberMask[d]) << "digit " << d;
    }
    const auto last = [](const FixedField& field) { return field.number().value_or(-1); };
    const auto timed = [&](const FixedField& scaled, const FixedField& field, int largest) {
      return scaled.is("1") ? last(field) : largest;
    };
    if (s.upAniOn.is("1")) {
      EXPECT_TRUE(allLoaded(img.upAniPic, img.upAniMask, last(s.upAniLastFrame)));
    }
    if (s.downAniOn.is("1")) {
      EXPECT_TRUE(allLoaded(img.downAniPic, img.downAniMask, last(s.downAniLastFrame)));
    }
    if (s.hourAniOn.is("1")) {
      EXPECT_TRUE(
          allLoaded(img.hAniPic, img.hAniMask, timed(s.hourAniScaled, s.hourAniLastFrame, 23)));
    }
    if (s.minuteAniOn.is("1")) {
      EXPECT_TRUE(
          allLoaded(img.mAniPic, img.mAniMask, timed(s.minuteAniScaled, s.minuteAniLastFrame, 59)));
    }
    if (s.secondAniOn.is("1")) {
      EXPECT_TRUE(
          allLoaded(img.sAniPic, img.sAniMask, timed(s.secondAniScaled, s.secondAniLastFrame, 59)));
    }
  }
}

// --- Together the skins show everything a skin can do ------------------------------------------

struct Feature {
  // Completes the message "no bundled skin has ...", so it is worded as a noun phrase.
  std::string_view what;
  std::function<bool(const SkinSettings&, const MaskModes&)> has;
};

bool timedOn(const SkinSettings& s,
             const std::function<bool(const FixedField& on, const FixedField& layer,
                                      const FixedField& scaled)>& test) {
  // The test gets the three fields of one animation at a time, so a match has to come from a
  // single animation. An hour animation on layer 1 and a switched-off minute animation on layer 2
  // do not add up to one over the digits.
  return test(s.hourAniOn, s.hourAniLayer, s.hourAniScaled) ||
         test(s.minuteAniOn, s.minuteAniLayer, s.minuteAniScaled) ||
         test(s.secondAniOn, s.secondAniLayer, s.secondAniScaled);
}

// A colour component that moves: a ramp with a step, or a random value.
bool ramps(const FixedField& mode, const FixedField& step) {
  // A ramp with step 0 stands still and does not count. In lcd, red and green have step 0 but blue
  // has step 1, so the skin ramps; in night, green and blue have step 0, and that skin counts only
  // through its random red.
  return mode.is("1") && step.number().value_or(0) != 0;
}

// A background that masks itself can only darken what lies beneath it (white leaves the taskbar,
// every other colour filters it), so it cannot draw what a face needs on a dark taskbar; no
// bundled skin has one, and the loader's and the primitive's own tests cover it.
const Feature kFeatures[] = {
    {"a background with a mask of its own",
     [](const SkinSettings& s, const MaskModes& m) {
       return s.backOn.is("1") && m.backMaskMode.is("1");
     }},
    {"digits that mask themselves",
     [](const SkinSettings&, const MaskModes& m) { return m.digitMaskMode.is("0"); }},
    {"digits with a mask each",
     [](const SkinSettings&, const MaskModes& m) { return m.digitMaskMode.is("1"); }},
    {"digits sharing one mask",
     [](const SkinSettings&, const MaskModes& m) { return m.digitMaskMode.is("2"); }},
    {"hours without a leading zero",
     [](const SkinSettings& s, const MaskModes&) {
       return s.hoursOn.is("1") && s.hoursZeroMode.is("1");
     }},
    {"hours with a leading zero",
     [](const SkinSettings& s, const MaskModes&) {
       return s.hoursOn.is("1") && s.hoursZeroMode.is("2");
     }},
    {"seconds shown", [](const SkinSettings& s, const MaskModes&) { return s.secondsOn.is("1"); }},
    {"seconds hidden",
     [](const SkinSettings& s, const MaskModes&) { return !s.secondsOn.is("1"); }},
    {"a colour that cycles by a ramp",
     [](const SkinSettings& s, const MaskModes&) {
       return s.colorCycleOn.is("1") &&
              (ramps(s.redMode, s.redStep) || ramps(s.greenMode, s.greenStep) ||
               ramps(s.blueMode, s.blueStep));
     }},
    {"a colour with a random component",
     [](const SkinSettings& s, const MaskModes&) {
       return s.colorCycleOn.is("1") &&
              (s.redMode.is("2") || s.greenMode.is("2") || s.blueMode.is("2"));
     }},
    {"a top loop", [](const SkinSettings& s, const MaskModes&) { return s.upAniOn.is("1"); }},
    {"a bottom loop", [](const SkinSettings& s, const MaskModes&) { return s.downAniOn.is("1"); }},
    {"an hour animation",
     [](const SkinSettings& s, const MaskModes&) { return s.hourAniOn.is("1"); }},
    {"a minute animation",
     [](const SkinSettings& s, const MaskModes&) { return s.minuteAniOn.is("1"); }},
    {"a second animation",
     [](const SkinSettings& s, const MaskModes&) { return s.secondAniOn.is("1"); }},
    {"a scaled time animation",
     [](const SkinSettings& s, const MaskModes&) {
       return timedOn(s, [](const FixedField& on, const FixedField&, const FixedField& scaled) {
         return on.is("1") && scaled.is("1");
       });
     }},
    {"an unscaled time animation",
     [](const SkinSettings& s, const MaskModes&) {
       return timedOn(s, [](const FixedField& on, const FixedField&, const FixedField& scaled) {
         return on.is("1") && !scaled.is("1");
       });
     }},
    {"a time animation under the digits",
     [](const SkinSettings& s, const MaskModes&) {
       return timedOn(s, [](const FixedField& on, const FixedField& layer, const FixedField&) {
         return on.is("1") && layer.is("1");
       });
     }},
    {"a time animation over the digits",
     [](const SkinSettings& s, const MaskModes&) {
       return timedOn(s, [](const FixedField& on, const FixedField& layer, const FixedField&) {
         return on.is("1") && layer.is("2");
       });
     }},
};

TEST_F(BundledSkinsTest, QxskinCheckFindsNothingToFix) {
  for (const auto& f : skins()) {
    // Checks the package on disk rather than the skin already loaded. The message shows only the
    // first problem, and tests for an empty list before it reads one.
    const auto report = qxskin::checkPackage(packageOf(*f));
    EXPECT_EQ(report.status, qxskin::CheckStatus::Clean)
        << f->name << ": " << (report.problems.empty() ? "" : report.problems[0]);
  }
}

TEST_F(BundledSkinsTest, TogetherTheSkinsUseEveryFeature) {
  for (const Feature& feature : kFeatures) {
    const bool somewhere = std::any_of(skins().begin(), skins().end(), [&](const auto& f) {
      return feature.has(f->settings, f->masks);
    });
    EXPECT_TRUE(somewhere) << "no bundled skin has " << feature.what;
  }
}

// --- What the faces show ---------------------------------------------------------------------

TEST_F(BundledSkinsTest, AFaceFitsATrayClockAndItsDigitsFitTheFace) {
  for (const auto& f : skins()) {
    SCOPED_TRACE(f->name);
    const Size face = f->skin.compositionSize;
    EXPECT_LE(face.width, 120);
    EXPECT_LE(face.height, 40);
    struct Place {
      const char* unit;
      const FixedField &on, &tensX, &tensY, &unitsX, &unitsY;
    };
    const SkinSettings& s = f->settings;
    const Place places[] = {
        {"hours", s.hoursOn, s.hoursTensX, s.hoursTensY, s.hoursUnitsX, s.hoursUnitsY},
        {"minutes", s.minutesOn, s.minutesTensX, s.minutesTensY, s.minutesUnitsX, s.minutesUnitsY},
        {"seconds", s.secondsOn, s.secondsTensX, s.secondsTensY, s.secondsUnitsX, s.secondsUnitsY},
    };
    // Every digit picture, at every place it may stand, lies within the face, and no two places
    // overlap (a figure would cover part of its neighbour).
    int widest = 0, tallest = 0;
    for (const ImageHolder& pic : f->skin.images.minNumberPic) {
      ASSERT_TRUE(pic);
      widest = std::max(widest, pic->width());
      tallest = std::max(tallest, pic->height());
    }
    struct Box {
      int x, y;
    };
    std::vector<Box> boxes;
    for (const Place& p : places) {
      if (!p.on.is("1")) continue;
      for (const auto& [x, y] : {std::pair{&p.tensX, &p.tensY}, std::pair{&p.unitsX, &p.unitsY}}) {
        // Fatal, since the next line dereferences both numbers.
        ASSERT_TRUE(x->number() && y->number()) << p.unit;
        const Box b{*x->number(), *y->number()};
        EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + widest <= face.width &&
                    b.y + tallest <= face.height)
            << p.unit << " at " << b.x << ", " << b.y;
        for (const Box& other : boxes) {
          // Boxes that only touch are apart: with digits 8 wide, places at x = 0 and x = 8 pass,
          // while 0 and 7 overlap if their rows do too.
          const bool apart = b.x + widest <= other.x || other.x + widest <= b.x ||
                             b.y + tallest <= other.y || other.y + tallest <= b.y;
          EXPECT_TRUE(apart) << p.unit << " at " << b.x << ", " << b.y << " overlaps " << other.x
                             << ", " << other.y;
        }
        // Added only after the comparison, so a place is never compared with itself and each pair
        // is looked at once.
        boxes.push_back(b);
      }
    }
  }
}

// With animation off only the background and the digits are drawn: each unit that is shown must
// draw ten different figures, and a unit that is hidden must leave no trace.
TEST_F(BundledSkinsTest, TheDigitsShowEveryValueOfTheUnitsShownAndNothingOfTheOthers) {
  struct Unit {
    const char* name;
    // A pointer to the member rather than to a field, so that one row can be applied to the
    // settings of every skin.
    const FixedField SkinSettings::*on;
    LocalTime (*withUnits)(int digit);  // a time whose unit ends in `digit`, the rest fixed
  };
  // Only the last figure of the unit changes: hours run from 10 to 19, minutes from 30 to 39,
  // seconds from 50 to 59. With hours of two figures the leading-zero mode plays no part.
  const Unit units[] = {
      {"hours", &SkinSettings::hoursOn, [](int d) { return at(10 + d, 34, 56); }},
      {"minutes", &SkinSettings::minutesOn, [](int d) { return at(12, 30 + d, 56); }},
      {"seconds", &SkinSettings::secondsOn, [](int d) { return at(12, 34, 50 + d); }},
  };
  for (const auto& f : skins()) {
    for (const Unit& u : units) {
      SCOPED_TRACE(f->name + " " + u.name);
      std::vector<Bitmap> faces;
      for (int d = 0; d <= 9; ++d) faces.push_back(face(*f, u.withUnits(d), 1, false));
      // The digits whose face is the same as that of a smaller digit.
      std::string alike;
      for (int a = 0; a <= 9; ++a) {
        for (int b = a + 1; b <= 9; ++b) {
          if (faces[a] == faces[b]) alike += " " + std::to_string(a) + "=" + std::to_string(b);
        }
      }
      if ((f->settings.*u.on).is("1")) {
        EXPECT_EQ(alike, "") << "digits that look the same";
      } else {
        // Ten faces make 9 + 8 + ... + 1 = 45 pairs, and each equal pair adds one '=' to the text.
        // A count of 45 therefore means that all ten faces are the same.
        EXPECT_EQ(std::count(alike.begin(), alike.end(), '='), 45) << "a hidden unit shows";
      }
    }
  }
}

// Each animation layer, switched on alone, changes the face at some moment: its frames are not
// all blank, nor hidden under the background.
TEST_F(BundledSkinsTest, EveryAnimationShowsOnItsOwn) {
  struct Layer {
    std::string_view on;
    std::vector<LocalTime> times;  // values of the unit to try
  };
  // A loop runs through its frames by ticks, so one time is enough for it. A time animation picks
  // its frame by the clock, so several values are tried in case one frame is blank.
  const Layer layers[] = {
      {"upAniOn", {at(12, 34, 56)}},
      {"downAniOn", {at(12, 34, 56)}},
      {"hourAniOn", {at(0, 34, 56), at(7, 34, 56), at(15, 34, 56), at(23, 34, 56)}},
      {"minuteAniOn", {at(12, 0, 56), at(12, 17, 56), at(12, 45, 56), at(12, 59, 56)}},
      {"secondAniOn", {at(12, 34, 0), at(12, 34, 21), at(12, 34, 40), at(12, 34, 59)}},
  };
  const std::string_view allLayers[] = {"upAniOn",     "downAniOn",   "hourAniOn",
                                        "minuteAniOn", "secondAniOn", "colorCycleOn"};
  // One full round of a loop, so that every frame of it comes up.
  const auto round = [](const FixedField& delay, const FixedField& last) {
    // Delay times number of frames: for amber's top loop, 10 * (1 + 1) = 20 ticks; for night's
    // bottom loop, 2 * (99 + 1) = 200. A delay that is blank or 0 counts as 1, so that at least
    // one tick is tried for each frame.
    return std::max(1, int(delay.number().value_or(1))) * (last.number().value_or(0) + 1);
  };
  for (const auto& f : skins()) {
    const SkinSettings& s = f->settings;
    for (const Layer& layer : layers) {
      if (!findField(s, f->masks, layer.on)->is("1")) continue;
      SCOPED_TRACE(f->name + " " + std::string(layer.on));
      std::vector<std::string_view> others;
      // Everything else that moves is switched off, the colour cycling included, so that another
      // layer cannot be what changes the face.
      for (const std::string_view l : allLayers) {
        if (l != layer.on) others.push_back(l);
      }
      const int ticks = layer.on == "upAniOn"     ? round(s.upAniDelay, s.upAniLastFrame)
                        : layer.on == "downAniOn" ? round(s.downAniDelay, s.downAniLastFrame)
                                                  : 1;
      bool seen = false;
      for (const LocalTime& t : layer.times) {
        const Bitmap still = face(*f, t, 1, false);
        // Each step renders again from the loaded state, so the work grows with the square of the
        // ticks: a loop of 200 ticks that never showed would take 20100 frames. The search ends at
        // the first face that differs.
        for (int n = 1; n <= ticks && !seen; ++n) seen = !(face(*f, t, n, true, others) == still);
      }
      EXPECT_TRUE(seen);
    }
  }
}

// A skin that cycles its ground colour must let it show somewhere, or the cycling is for nothing.
TEST_F(BundledSkinsTest, ACyclingColourShowsThroughTheBackground) {
  for (const auto& f : skins()) {
    if (!f->settings.colorCycleOn.is("1")) continue;
    SCOPED_TRACE(f->name);
    const std::vector<std::string_view> layers = {"upAniOn", "downAniOn", "hourAniOn",
                                                  "minuteAniOn", "secondAniOn"};
    // With all animation layers off and the same second on the clock, only the colour is left to
    // differ between the first frame and the fifteenth.
    const Bitmap first = face(*f, at(12, 34, 56), 1, true, layers);
    const Bitmap later = face(*f, at(12, 34, 56), 15, true, layers);
    EXPECT_FALSE(first == later) << "the face stays the same from tick to tick";
  }
}

// --- On today's taskbars ---------------------------------------------------------------------

// Every bundled skin reads on a dark, a light and an accent-coloured taskbar, with animation on
// and off, from the set the program shows there: its digits stand out from what is around them
// by 3:1 or more (overlay/legibility.h), at a few times and, with animation on, through the
// first minute. And no pixel of the face, its margins included, is a button-face colour: what
// the skin leaves transparent shows the taskbar, and no picture paints the classic grey.
TEST_F(BundledSkinsTest, EverySkinReadsOnDarkLightAndAccentTaskbarsWithAnimationOnAndOff) {
  struct Bar {
    const char* what;
    Pixel colour;
  };
  const Bar bars[] = {{"dark", rgb(32, 32, 32)}, {"light", rgb(243, 243, 243)},
                      {"accent", rgb(0, 90, 158)}};
  const Pixel buttonFaces[] = {rgb(212, 208, 200), rgb(240, 240, 240), rgb(245, 245, 245)};
  const LocalTime times[] = {at(9, 5, 7), at(18, 42, 36), at(23, 59, 58), at(0, 0, 0)};
  for (const auto& f : skins()) {
    for (const Bar& bar : bars) {
      const SkinImages& images = f->skin.imagesFor(taskbarTone(bar.colour));
      for (const bool animation : {true, false}) {
        SCOPED_TRACE(f->name + " on a " + bar.what + " taskbar, animation " +
                     (animation ? "on" : "off"));
        const auto ratio = leastDigitContrast(f->state, images, f->skin.compositionSize,
                                              bar.colour, animation, times);
        ASSERT_TRUE(ratio) << "no digit shows";
        EXPECT_GE(*ratio, kReadableContrast);
        for (const LocalTime& t : times) {
          for (const int ticks : {1, 7, 40}) {
            SkinState state = f->state;
            OverlaySurfaces surfaces;
            const Size face = f->skin.compositionSize;
            prepareSurfaces(surfaces, face, Size{face.width + 8, face.height + 8});
            if (ticks > 1) advanceCounters(state, animation, ticks - 1);
            FixedClock clock(t);
            SplitMixRandom random;
            renderFrame(FrameInputs{state, images, animation, clock, random, bar.colour},
                        surfaces);
            for (const Pixel p : surfaces.picTime.pixels()) {
              ASSERT_TRUE(std::find(std::begin(buttonFaces), std::end(buttonFaces), p) ==
                          std::end(buttonFaces))
                  << "a button-face pixel 0x" << std::hex << p;
            }
          }
        }
      }
    }
  }
}

// --- The writing of a source folder ----------------------------------------------------------

TEST(SkinforgeTest, TheFolderHoldsExactlyTheSkin) {
  TempDir dir;
  const auto folder = dir / "src";
  std::filesystem::create_directory(folder);
  // The folder exists already and holds a file that is no part of the skin; the writer has to
  // remove it, or the listing below would have three names.
  test::writeFile(folder / "stale.bmp", "left by an earlier recipe");
  forge::SkinSource skin;
  skin.set("backOn", "1");
  skin.add("back.bmp", Bitmap(2, 2, kWhite));
  ASSERT_EQ(forge::writeSkinSource(skin, folder), "");
  EXPECT_EQ(listFolder(folder), (std::vector<std::string>{"back.bmp", "set.txt"}));
  EXPECT_EQ(test::readFile(folder / "set.txt"), skin.settings.text());
}

TEST(SkinforgeTest, ARecipeThatSetsAFieldWronglyIsNotWritten) {
  TempDir dir;
  forge::SkinSource skin;
  // Neither call fails at once: an unknown field name and a number upAniDelay cannot take are each
  // noted in problems. writeSkinSource then refuses the skin as a whole and does not even create
  // the folder.
  skin.set("backOnn", "1");
  skin.setNumber("upAniDelay", 12345);
  const std::string failure = forge::writeSkinSource(skin, dir / "src");
  EXPECT_NE(failure.find("backOnn"), std::string::npos) << failure;
  EXPECT_EQ(skin.problems.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir / "src"));
}

TEST(SkinforgeTest, ATrimmedSpriteKeepsEverythingItShows) {
  forge::Sprite s(10, 8);
  // paint marks the pixel in the mask as well, while the direct set on the picture below leaves
  // the mask white there. Trimming has to look at both to keep the second pixel.
  s.paint(3, 2, rgb(1, 2, 3));
  s.picture.set(6, 5, rgb(0x7F, 0x7F, 0x7F));  // a filter pixel: unmasked, yet it shows
  const forge::Sprite cut = s.trimmed();
  // The cut takes away only at the right and the bottom: the furthest pixel that shows is at 6, 5,
  // so the size is 7 x 6 and every pixel keeps its coordinates. The sizes are fatal checks because
  // pixels up to that corner are read next.
  ASSERT_EQ(cut.picture.size(), (Size{7, 6}));
  ASSERT_EQ(cut.mask.size(), (Size{7, 6}));
  EXPECT_EQ(cut.picture.at(3, 2), rgb(1, 2, 3));
  EXPECT_EQ(cut.mask.at(3, 2), kBlack);
  EXPECT_EQ(cut.picture.at(6, 5), rgb(0x7F, 0x7F, 0x7F));
  EXPECT_EQ(cut.mask.at(6, 5), kWhite);
  // A sprite that shows nothing shrinks to one pixel, not to an empty picture.
  EXPECT_EQ(forge::Sprite(5, 5).trimmed().picture.size(), (Size{1, 1}));
}

}  // namespace
}  // namespace sv

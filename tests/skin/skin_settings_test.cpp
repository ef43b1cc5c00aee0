#include "skin/skin_settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/skin_builder.h"

namespace sv {
namespace {

using test::SetTxtBuilder;

std::span<const std::uint8_t> asBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

FieldPositions positions() {
  FieldPositions p{};
  initFieldPositions(p);
  return p;
}

const FixedField& fieldOf(const SkinFieldSpec& f, const SkinSettings& s, const MaskModes& m) {
  return f.record ? s.*f.record : m.*f.load;
}

TEST(SkinSettings, FieldPositionsAreTheFileLayout) {
  const FieldPositions expected = {
      473,  487,  503,  524,  540,  556,  579,  597,  615,  631,  635,  647, 651,  662,  666,
      678,  682,  693,  697,  709,  713,  766,  775,  777,  778,  788,  802, 804,  805,  815,
      828,  830,  831,  841,  862,  872,  886,  900,  921,  931,  945,  959, 1015, 1025, 1036,
      1047, 1058, 1079, 1089, 1100, 1111, 1122, 1143, 1153, 1164, 1175, 1186};
  EXPECT_EQ(positions(), expected);
  // Fields never overlap, and the last one ends at byte 1189.
  for (std::size_t k = 1; k < kSkinFieldCount; ++k) {
    EXPECT_GE(kSkinFields[k].position, kSkinFields[k - 1].position + kSkinFields[k - 1].width)
        << kSkinFields[k].name;
  }
  EXPECT_EQ(kSkinFields.back().position + kSkinFields.back().width - 1, 1189);
}

TEST(SkinSettings, EveryFieldIsReadFromItsOwnBytes) {
  // Give every field a value no other field has: a run of one character per field.
  SetTxtBuilder file;
  std::vector<std::string> values;
  for (std::size_t k = 0; k < kSkinFieldCount; ++k) {
    const char c = static_cast<char>('!' + k);  // 57 distinct printable characters
    values.emplace_back(kSkinFields[k].width, c);
    file.set(kSkinFields[k].name, values.back());
  }
  ASSERT_EQ(file.bytes().size(), 1189u);

  SkinSettings s;
  const MaskModes modes = readSkinSettingsFrom(asBytes(file.bytes()), positions(), s);
  for (std::size_t k = 0; k < kSkinFieldCount; ++k) {
    EXPECT_EQ(fieldOf(kSkinFields[k], s, modes).text(), values[k]) << kSkinFields[k].name;
  }
  EXPECT_EQ(s.secondAniLastFrame.text(), file.bytes().substr(1185, 4));
  EXPECT_EQ(s.secondsTensX.text(), file.bytes().substr(692, 2));
}

TEST(SkinSettings, AFileTooShortLeavesTheFieldsBeyondItAlone) {
  SkinSettings s;
  ViewCounters counters;
  // A first skin with everything on.
  SetTxtBuilder full;
  full.set("hoursOn", "1").set("colorCycleOn", "1").set("redStep", "  5").set("upAniOn", "1");
  full.set("digitMaskMode", "1");
  resetSkinState(s, counters);
  readSkinSettingsFrom(asBytes(full.bytes()), positions(), s);
  ASSERT_TRUE(s.hoursOn.is("1"));

  // A second skin whose file ends at byte 520: it reaches backOn, the two mask modes and nothing
  // after them.
  SetTxtBuilder shortFile;
  shortFile.set("backOn", "1").set("digitMaskMode", "2").truncate(520);
  resetSkinState(s, counters);
  const MaskModes modes = readSkinSettingsFrom(asBytes(shortFile.bytes()), positions(), s);
  EXPECT_TRUE(s.backOn.is("1"));
  EXPECT_TRUE(modes.digitMaskMode.is("2"));
  EXPECT_TRUE(s.hoursOn.isBlank()) << "blanked by the reset, not reached by the file";
  EXPECT_TRUE(s.upAniOn.isBlank());
  EXPECT_FALSE(modes.upAniMaskMode.hasValue()) << "a mask mode not reached stays empty";
  // The colour block of the earlier skin does not survive either.
  EXPECT_TRUE(s.colorCycleOn.isBlank());
  EXPECT_TRUE(s.redStep.isBlank());

  // A field cut in the middle gets nothing: the file ends inside secondAniLastFrame.
  SetTxtBuilder cut;
  cut.set("secondAniLastFrame", "1234").truncate(1188);
  resetSkinState(s, counters);
  readSkinSettingsFrom(asBytes(cut.bytes()), positions(), s);
  EXPECT_TRUE(s.secondAniLastFrame.isBlank());
}

TEST(SkinSettings, ResetBlanksTheRecordAndZeroesTheCounters) {
  SkinSettings s;
  SetTxtBuilder file;
  for (const SkinFieldSpec& f : kSkinFields) file.set(f.name, std::string(f.width, '7'));
  readSkinSettingsFrom(asBytes(file.bytes()), positions(), s);
  ViewCounters counters{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

  resetSkinState(s, counters);
  EXPECT_EQ(counters, ViewCounters{});
  for (const SkinFieldSpec& f : kSkinFields) {
    if (!f.record) continue;
    const FixedField& field = s.*f.record;
    if (f.blankedByReset) {
      EXPECT_TRUE(field.isBlank()) << f.name;
    } else {
      EXPECT_EQ(field.text(), std::string(f.width, '7')) << f.name << " is read right after";
    }
  }
  // The colour block is exactly the fields k 21 to 33.
  for (std::size_t k = 0; k < kSkinFieldCount; ++k) {
    EXPECT_EQ(kSkinFields[k].record && !kSkinFields[k].blankedByReset, k >= 21 && k <= 33)
        << kSkinFields[k].name;
  }
}

TEST(SkinSettings, BeforeAnyLoadNothingMatchesOrParses) {
  const SkinSettings s;
  EXPECT_FALSE(s.backOn.is("1"));
  EXPECT_FALSE(s.backOn.is(" "));
  EXPECT_EQ(s.hoursTensX.number(), std::nullopt);
}

}  // namespace
}  // namespace sv

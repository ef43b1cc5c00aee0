/*
 * Fills a writer by field name and gives the text it produces to readSkinSettingsFrom, so that
 * both sides must agree on where a field sits. Names, widths and positions come from the
 * kSkinFields table that the loops walk, which brings a field added there under test as well.
 * Further tests pin down the padding, the refusal of names and values, and the labels and line
 * ends between the fields.
 */
#include "skin/set_txt_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "skin/skin_settings.h"

namespace sv {
namespace {

// The span does not own the bytes, so the string must outlive its use; a temporary passed within a
// call lasts until that full expression ends.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A null record pointer marks a mask mode, which the reader returns in MaskModes instead of
// storing it in SkinSettings; the load pointer then selects it.
const FixedField& fieldOf(const SkinFieldSpec& f, const SkinSettings& s, const MaskModes& m) {
  return f.record ? s.*f.record : m.*f.load;
}

// A value of its own for every field: digits and letters that depend on the field's index.
std::string distinctValue(std::size_t k, std::size_t width) {
  std::string v;
  for (std::size_t i = 0; i < width; ++i) v.push_back(static_cast<char>('A' + (k + i * 7) % 26));
  // Index 12 at width 2 gives "2T": the digit is 12 % 10, the letter stands (12 + 7) % 26 = 19
  // places after A.
  if (width > 1) v[0] = static_cast<char>('0' + k % 10);
  return v;
}

TEST(SetTxtWriterTest, EveryFieldReadsBackFromItsPosition) {
  SetTxtWriter writer;
  for (std::size_t k = 0; k < kSkinFields.size(); ++k) {
    ASSERT_TRUE(writer.set(kSkinFields[k].name, distinctValue(k, kSkinFields[k].width)));
  }
  const std::string text = writer.text();
  EXPECT_EQ(text.size(), kSetTxtLength);

  FieldPositions positions;
  initFieldPositions(positions);
  SkinSettings read;
  const MaskModes masks = readSkinSettingsFrom(bytesOf(text), positions, read);
  for (std::size_t k = 0; k < kSkinFields.size(); ++k) {
    EXPECT_EQ(fieldOf(kSkinFields[k], read, masks).text(), distinctValue(k, kSkinFields[k].width))
        << kSkinFields[k].name;
  }
}

TEST(SetTxtWriterTest, FieldsLeftUnsetAreBlankAndNumbersStandRightAligned) {
  SetTxtWriter writer;
  ASSERT_TRUE(writer.setNumber("upAniDelay", 7));
  ASSERT_TRUE(writer.setNumber("hoursTensX", -5));
  ASSERT_TRUE(writer.set("redStep", "5"));
  FieldPositions positions;
  initFieldPositions(positions);
  SkinSettings read;
  const MaskModes masks = readSkinSettingsFrom(bytesOf(writer.text()), positions, read);
  EXPECT_EQ(read.upAniDelay.text(), "   7");
  EXPECT_EQ(read.hoursTensX.text(), "-5");
  EXPECT_EQ(read.redStep.text(), "5  ") << "text is padded on the right";
  EXPECT_TRUE(read.upAniOn.isBlank());
  EXPECT_TRUE(masks.digitMaskMode.isBlank());
  EXPECT_TRUE(read.secondAniLastFrame.isBlank()) << "the file reaches the last field";
}

TEST(SetTxtWriterTest, RefusesUnknownNamesAndValuesTooWide) {
  SetTxtWriter writer;
  EXPECT_FALSE(writer.set("hoursTens", "1"));
  EXPECT_FALSE(writer.set("backOn", "11"));
  EXPECT_FALSE(writer.setNumber("hoursTensX", 100));
  // The sign takes a column too: -1000 needs five characters where the field has four, and -999
  // just fits.
  EXPECT_FALSE(writer.setNumber("upAniLastFrame", -1000));
  EXPECT_TRUE(writer.setNumber("upAniLastFrame", -999));
  EXPECT_FALSE(writer.settings().backOn.hasValue()) << "a refused value changes nothing";
}

TEST(SetTxtWriterTest, EachFieldHasItsLabelBesideItOnCrLfLines) {
  SetTxtWriter writer;
  for (const SkinFieldSpec& f : kSkinFields) writer.set(f.name, std::string(f.width, '#'));
  const std::string text = writer.text();
  for (std::size_t k = 0; k < kSkinFields.size(); ++k) {
    const SetTxtLabel label = setTxtLabel(k);
    std::string before(label.text);
    if (label.newLine) before.insert(0, "\r\n");
    // Positions count from 1 and substr from 0, so a field at position 473 starts at offset 472,
    // which is also where its label must end.
    const auto end = static_cast<std::size_t>(kSkinFields[k].position - 1);
    // Without this, the unsigned subtraction below would wrap for a label longer than the text
    // before the field.
    ASSERT_GE(end, before.size());
    EXPECT_EQ(text.substr(end - before.size(), before.size()), before)
        << "the label of " << kSkinFields[k].name << " did not fit";
    EXPECT_EQ(text.substr(end, kSkinFields[k].width), std::string(kSkinFields[k].width, '#'))
        << kSkinFields[k].name;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare LF at " << i;
    }
    if (text[i] == '\r') {
      EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "a bare CR at " << i;
    }
  }
  // The head names the file and the fields the short labels stand for.
  EXPECT_EQ(text.rfind("Sellvantorium skin settings", 0), 0u);
  EXPECT_NE(text.find("backMaskMode"), std::string::npos);
}

}  // namespace
}  // namespace sv

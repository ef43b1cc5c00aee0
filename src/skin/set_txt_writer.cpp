// The layout of the "set.txt" files this project writes. Only the field bytes matter to a reader;
// the rest is for the person who opens the file in an editor.
#include "skin/set_txt_writer.h"

#include <array>
#include <charconv>

namespace sv {
namespace {

// What the reader of the file needs to know, before the first field.
constexpr std::string_view kHead =
    "Sellvantorium skin settings: values at fixed byte positions; the words\r\n"
    "beside them are labels. Change values in place, never move them.\r\n"
    "mask: MaskMode (backMaskMode, ...): 0 picture, 1 own file, 2 image 0's.\r\n"
    "zeroMode: 1 none, 2 leading zero. Digits: tens x, y, units x, y.\r\n"
    "red/green/blue: Mode (1 ramp, 2 random), Direction, Step, Limit.\r\n"
    "Animations: On, mask, Delay, LastFrame, Layer (1 under, 2 over the\r\n"
    "digits), Scaled (upAniOn, upAniDelay, ...).\r\n";

constexpr SetTxtLabel line(std::string_view text) {
  return {true, text};
}
constexpr SetTxtLabel same(std::string_view text) {
  return {false, text};
}

// One label per field, in the order of kSkinFields; a row here is a line of the file.
// clang-format off
constexpr std::array<SetTxtLabel, kSkinFieldCount> kLabels = {{
    line("backOn "), same(" mask "),
    line("digit mask "),
    line("hoursOn "),
    line("minutesOn "),
    line("secondsOn "),
    line("zeroMode hours "), same(" minutes "), same(" seconds "),
    line("hours "), same(", "), same(" units "), same(", "),
        same(" minutes "), same(", "), same(" units "), same(", "),
        same(" seconds "), same(", "), same(" units "), same(", "),
    line("colorCycleOn "),
    line("red "), same(" "), same(""), same(" limit "),
    line("green "), same(" "), same(""), same(" limit "),
    line("blue "), same(" "), same(""), same(" limit "),
    line("upAniOn "), same(" mask "), same(" delay "), same(" last "),
    line("downAniOn "), same(" mask "), same(" delay "), same(" last "),
    line("hourAniOn "), same(" mask "), same(" layer "), same(" scaled "), same(" last "),
    line("minuteAniOn "), same(" mask "), same(" layer "), same(" scaled "), same(" last "),
    line("secondAniOn "), same(" mask "), same(" layer "), same(" scaled "), same(" last "),
}};
// clang-format on

constexpr std::string_view kLineBreak = "\r\n";

const FixedField& fieldOf(const SkinFieldSpec& entry, const SkinSettings& settings,
                          const MaskModes& masks) {
  return entry.record ? settings.*entry.record : masks.*entry.load;
}

// Fills the gap before a field: blanks, then the line break and the label, when they fit. The
// head goes before the first field, with a rule that fills it up to the first label.
void writeGap(std::string& out, std::size_t k, std::size_t gap) {
  const SetTxtLabel label = kLabels[k];
  const std::size_t labelSize = label.text.size() + (label.newLine ? kLineBreak.size() : 0);
  const std::string_view head = k == 0 ? kHead : std::string_view();
  if (head.size() + labelSize > gap) {
    out.append(gap, ' ');
    return;
  }
  out.append(head);
  out.append(gap - head.size() - labelSize, k == 0 ? '-' : ' ');
  if (label.newLine) out.append(kLineBreak);
  out.append(label.text);
}

FixedField* writableField(std::string_view name, SkinSettings& settings, MaskModes& masks) {
  for (const SkinFieldSpec& entry : kSkinFields) {
    if (entry.name == name) return entry.record ? &(settings.*entry.record) : &(masks.*entry.load);
  }
  return nullptr;
}

}  // namespace

SetTxtLabel setTxtLabel(std::size_t k) {
  return k < kLabels.size() ? kLabels[k] : SetTxtLabel{};
}

std::string formatSetTxt(const SkinSettings& settings, const MaskModes& masks) {
  std::string out;
  out.reserve(kSetTxtLength);
  for (std::size_t k = 0; k < kSkinFields.size(); ++k) {
    const SkinFieldSpec& entry = kSkinFields[k];
    const auto start = static_cast<std::size_t>(entry.position - 1);
    writeGap(out, k, start - out.size());
    const FixedField& field = fieldOf(entry, settings, masks);
    if (field.hasValue()) {
      out.append(field.text());
    } else {
      out.append(entry.width, ' ');
    }
  }
  return out;
}

bool SetTxtWriter::set(std::string_view fieldName, std::string_view value) {
  FixedField* field = writableField(fieldName, settings_, masks_);
  if (!field || value.size() > field->width()) return false;
  std::string padded(value);
  padded.resize(field->width(), ' ');
  return field->assign(padded);
}

bool SetTxtWriter::setNumber(std::string_view fieldName, int value) {
  std::array<char, 12> digits{};
  const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc()) return false;
  const std::string_view text(digits.data(), static_cast<std::size_t>(end - digits.data()));
  FixedField* field = writableField(fieldName, settings_, masks_);
  if (!field || text.size() > field->width()) return false;
  std::string padded(field->width() - text.size(), ' ');
  padded.append(text);
  return field->assign(padded);
}

}  // namespace sv

// Writing "set.txt": every field at its byte position, a readable label beside it, CR LF lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "skin/skin_settings.h"

namespace sv {

// The label written right before field k (ending where the field begins), after a line break when
// the field starts a line of its own. Labels are short where the file leaves little room between
// two fields; the head of the file says which field names they stand for.
struct SetTxtLabel {
  bool newLine;
  std::string_view text;
};
SetTxtLabel setTxtLabel(std::size_t k);

// A complete "set.txt" of kSetTxtLength bytes: a head that explains the file, then the 57 fields
// at their positions with their labels. A field that holds no value is written as blanks. A label
// never overwrites a field: where one would not fit, the gap holds blanks only.
std::string formatSetTxt(const SkinSettings& settings, const MaskModes& masks);

// Fills the fields by name and writes the file.
class SetTxtWriter {
 public:
  // The value, padded with blanks on the right to the field's width. False when no field has that
  // name or the value is longer than the field; the field is then left as it was.
  bool set(std::string_view fieldName, std::string_view value);
  // The number right-aligned in the field (" 5", "  12"); false when it does not fit.
  bool setNumber(std::string_view fieldName, int value);

  const SkinSettings& settings() const { return settings_; }
  const MaskModes& masks() const { return masks_; }
  std::string text() const { return formatSetTxt(settings_, masks_); }

 private:
  SkinSettings settings_;
  MaskModes masks_;
};

}  // namespace sv

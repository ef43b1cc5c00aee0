#include "core/fixed_field.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(FixedField, HoldsNoValueUntilAssigned) {
  FixedField f(1);
  EXPECT_FALSE(f.hasValue());
  EXPECT_FALSE(f.is("1"));
  EXPECT_FALSE(f.is(""));  // an unassigned field is not even the empty text of width 1
  EXPECT_FALSE(f.isBlank());
  EXPECT_EQ(f.number(), std::nullopt);
}

TEST(FixedField, ComparesExactlyOverTheWholeField) {
  FixedField on(1);
  ASSERT_TRUE(on.assign("1"));
  EXPECT_TRUE(on.is("1"));
  EXPECT_FALSE(on.is("1 "));
  EXPECT_FALSE(on.is(" 1"));

  FixedField pos(2);
  ASSERT_TRUE(pos.assign("7 "));
  EXPECT_FALSE(pos.is("7"));   // nothing is trimmed
  EXPECT_EQ(pos.number(), 7);  // but the number rule allows blanks around
  ASSERT_TRUE(pos.assign(" 7"));
  EXPECT_EQ(pos.number(), 7);

  FixedField mode(1);
  ASSERT_TRUE(mode.assign("T"));
  EXPECT_FALSE(mode.is("t"));
}

TEST(FixedField, BlankIsSpacesOverTheWidthAndNoNumber) {
  FixedField f(4);
  f.blank();
  EXPECT_TRUE(f.isBlank());
  EXPECT_EQ(f.text(), "    ");
  EXPECT_EQ(f.number(), std::nullopt);
  EXPECT_FALSE(f.assign("123"));  // a wrong length changes nothing
  EXPECT_TRUE(f.isBlank());
  EXPECT_TRUE(f.assign("-5  "));
  EXPECT_EQ(f.number(), -5);
}

}  // namespace
}  // namespace sv

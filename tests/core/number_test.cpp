/*
 * Pins down how text becomes numbers and how 16-bit arithmetic reports failure. Parsing, rounding
 * and arithmetic all signal failure with an empty optional, which passes through later operations.
 * Comparisons turn it into Truth::Unknown, and a guard runs on that just as on True.
 */
#include "core/number.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/truth.h"

namespace sv {
namespace {

struct NumberCase {
  const char* text;
  std::optional<std::int16_t> expected;
};

// Ties round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range is checked after
// rounding: 32767.4 fits, while 32767.5 becomes 32768 and is refused. Spaces around the number are
// dropped, but a tab is not.
TEST(NumberRule, ReadsFieldsTheWayTheSkinWritesThem) {
  const NumberCase cases[] = {
      {"12", 12},
      {" 7", 7},
      {"7 ", 7},
      {"  3  ", 3},
      {"-5", -5},
      {"+5", 5},
      {"0", 0},
      {"0007", 7},
      {"32767", 32767},
      {"-32768", -32768},
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"-3.5", -4},
      {"2.51", 3},
      {"2.4999", 2},
      {"0.5", 0},
      {"1.5", 2},
      {".5", 0},
      {"5.", 5},
      {"32767.4", 32767},
      {"32767.5", std::nullopt},
      {"-32768.5", -32768},
      {"-32768.6", std::nullopt},
      {"32768", std::nullopt},
      {"-32769", std::nullopt},
      {"999999", std::nullopt},
      {"0000000000012", 12},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"    ", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"1 2", std::nullopt},
      {"- 5", std::nullopt},
      {"5-", std::nullopt},
      {"1e2", std::nullopt},
      {"0x10", std::nullopt},
      {"ab", std::nullopt},
      {"1,5", std::nullopt},
      {"\t5", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseNumber(c.text), c.expected) << "text \"" << c.text << "\"";
  }
}

TEST(NumberRule, NulInsideAFieldMakesNoNumber) {
  // The explicit length keeps the NUL in the view; a plain literal would end before it and read as
  // 5.
  EXPECT_EQ(parseNumber(std::string_view("5\0", 2)), std::nullopt);
  EXPECT_EQ(parseNumber(std::string_view("\0\0", 2)), std::nullopt);
}

TEST(NumberRule, DecimalKeepsTheFraction) {
  EXPECT_EQ(parseDecimal("2.5"), 2.5);
  EXPECT_EQ(parseDecimal(" -0.25 "), -0.25);
  EXPECT_EQ(parseDecimal("11"), 11.0);
  EXPECT_EQ(parseDecimal("99999"), 99999.0);  // no 16-bit range here
  EXPECT_EQ(parseDecimal("    "), std::nullopt);
  EXPECT_EQ(parseDecimal("1e3"), std::nullopt);
  // A fraction too small for a double is 0, as the number rule reads it; a number too large
  // for one is no number.
  const std::string tiny = "." + std::string(400, '0') + "2";
  // The value is about 2e-401, below the smallest double, whereas 400 nines exceed the largest.
  EXPECT_EQ(parseDecimal(tiny), 0.0);
  EXPECT_EQ(parseNumber(tiny), 0);
  EXPECT_EQ(parseDecimal(std::string(400, '9')), std::nullopt);
}

TEST(NumberRule, RoundingToSixteenBitsGoesToEven) {
  EXPECT_EQ(roundToInt16(11.5), 12);
  EXPECT_EQ(roundToInt16(12.5), 12);
  EXPECT_EQ(roundToInt16(29.5), 30);
  EXPECT_EQ(roundToInt16(0.5), 0);
  EXPECT_EQ(roundToInt16(-4.6), -5);
  EXPECT_EQ(roundToInt16(32767.4), 32767);
  EXPECT_EQ(roundToInt16(32767.5), std::nullopt);
  // Division by zero gives infinity here, which has no 16-bit value.
  EXPECT_EQ(roundToInt16(1.0 / 0.0), std::nullopt);
  EXPECT_EQ(roundToInt32(-1.5), -2);
  EXPECT_EQ(roundToInt32(2.5), 2);
}

TEST(Truth, AFailedOperandLetsTheGuardRun) {
  EXPECT_EQ(greaterThan(5, 3), Truth::True);
  EXPECT_EQ(greaterThan(3, 5), Truth::False);
  EXPECT_EQ(greaterThan(std::nullopt, 5), Truth::Unknown);
  EXPECT_EQ(lessThan(5, std::nullopt), Truth::Unknown);
  EXPECT_TRUE(guardRuns(Truth::Unknown));
  EXPECT_TRUE(guardRuns(Truth::True));
  EXPECT_FALSE(guardRuns(Truth::False));
}

// Results are checked against the 16-bit range: 200 * 200 is 40000 and fails, -128 * 256 is
// exactly -32768 and fits, and negating -32768 would need 32768.
TEST(Truth, SixteenBitArithmeticFailsOnOverflow) {
  EXPECT_EQ(add16(32760, 7), 32767);
  EXPECT_EQ(add16(32760, 8), std::nullopt);
  EXPECT_EQ(sub16(-32768, 1), std::nullopt);
  EXPECT_EQ(mul16(200, 200), std::nullopt);
  EXPECT_EQ(mul16(-128, 256), -32768);
  EXPECT_EQ(neg16(-32768), std::nullopt);
  EXPECT_EQ(add16(std::nullopt, 1), std::nullopt);
  std::int16_t v = 9;
  // An empty value leaves the variable as it was.
  assignIf(v, std::nullopt);
  EXPECT_EQ(v, 9);
  assignIf(v, 4);
  EXPECT_EQ(v, 4);
}

}  // namespace
}  // namespace sv

// Which language the program speaks, from the user's value and the display languages.
#include "ui/language.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

const std::vector<std::string_view> kHas = {"ru", "en", "de", "uk"};

TEST(Language, TheValueThenTheFirstDisplayLanguageTheProgramHasThenEnglish) {
  using Value = std::optional<std::string>;
  using List = std::vector<std::string>;
  const List ruRU{"ru-RU"}, deCHenUS{"de-CH", "en-US"}, ukUA{"uk-UA"}, frFR{"fr-FR"}, none{};
  struct Case {
    Value value;
    List display;
    std::string_view expected;
  };
  const Case cases[] = {
      // No value: the display languages in their order, else English.
      {std::nullopt, ruRU, "ru"},
      {std::nullopt, deCHenUS, "de"},
      {std::nullopt, ukUA, "uk"},
      {std::nullopt, frFR, "en"},
      {std::nullopt, none, "en"},
      {std::nullopt, {"fr-FR", "uk-UA", "de-DE"}, "uk"},
      {std::nullopt, {"", "x-IV", "zh-Hans-CN", "de-DE"}, "de"},
      // A value that names a language the program has wins, in any case, with a region or not.
      {"de", ruRU, "de"},
      {"DE-at", ruRU, "de"},
      {"uk", none, "uk"},
      {"en", deCHenUS, "en"},
      {"ru", frFR, "ru"},
      {"Uk_UA", deCHenUS, "uk"},
      {" de ", ruRU, "de"},
      // One that names none is passed over.
      {"fr", ruRU, "ru"},
      {"fr", frFR, "en"},
      {"", ukUA, "uk"},
      {"   ", deCHenUS, "de"},
      {std::string(5000, 'd'), ruRU, "ru"},
      {"d\xff"
       "e",
       ukUA, "uk"},
      {std::string("de\0ru", 5), none, "en"},
      {"ru;de", deCHenUS, "de"},
      {"-de", none, "en"},
      {"deutsch", ukUA, "uk"},
      {"d", none, "en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? "value \"" + *c.value + "\"" : "no value");
    EXPECT_EQ(chooseLanguage({c.value, c.display}, kHas, "en"), c.expected)
        << "display " << (c.display.empty() ? "none" : c.display.front());
  }
}

TEST(Language, TheLanguageOfATagIsItsFirstPartInSmallLetters) {
  EXPECT_EQ(tagLanguage("DE-at"), "de");
  EXPECT_EQ(tagLanguage("uk_UA"), "uk");
  EXPECT_EQ(tagLanguage("\t ru \t"), "ru");
  EXPECT_EQ(tagLanguage("sr-Latn-RS"), "sr");
  EXPECT_EQ(tagLanguage("deu"), "deu");
  EXPECT_EQ(tagLanguage("de-" + std::string(81, 'a')), "de");
  EXPECT_EQ(tagLanguage("de-" + std::string(82, 'a')), std::nullopt);
  for (const std::string_view bad :
       {"", " ", "d", "deutsch", "de at", "de\xc3\xa9", "1e", "-", "_de", "x-IV"}) {
    EXPECT_EQ(tagLanguage(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace sv

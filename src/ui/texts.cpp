/*
 * Builds one set of texts per embedded language on first use and hands out references to them. A
 * key's position in kKeys is the number of its TextId, so the two lists must change together.
 * Lookups by language go through textsFor to the cached sets, which makeTexts has filled from up
 * to three parsed tables; format then puts values into a chosen text.
 */
#include "ui/texts.h"

#include <algorithm>
#include <memory>

#include "ui/text_table.h"

namespace sv {

namespace {

// The keys, in the order of TextId.
constexpr std::array<std::string_view, kTextIdCount> kKeys = {
    "menu.setDateTime",
    "menu.setup",
    "menu.skins",
    "menu.about",
    "menu.exit",
    "chooser.caption",
    "chooser.animation",
    "chooser.ok",
    "chooser.cancel",
    "chooser.apply",
    "about.caption",
    "about.ok",
    "about.author",
    "about.notice",
    "about.contact",
    "message.exitQuestion",
    "message.errorTitle",
    "message.noSkin",
    "message.packageMissing",
    "message.earlierVersion",
    "message.moreCapableVersion",
    "message.notASkin",
    "message.notQxsName",
    "message.unreadable",
    "message.nameOutsideCodePage",
    "message.copyFailed",
    "message.replaceQuestion",
};

// A code that no file has gives an empty table, so each lookup in it falls through to the next
// table. Problems found while parsing stay in the table and do not stop the lookup.
TextTable tableOf(std::string_view code, std::span<const LanguageFile> files) {
  for (const LanguageFile& file : files) {
    if (file.code == code) return parseTextTable(file.text);
  }
  return {};
}

std::vector<std::unique_ptr<Texts>> makeAllTexts() {
  std::vector<std::unique_ptr<Texts>> all;
  for (const LanguageFile& file : embeddedLanguageFiles()) {
    all.push_back(std::make_unique<Texts>(makeTexts(file.code, embeddedLanguageFiles())));
  }
  return all;
}

// The static is initialised once, even if threads race for it, and is const afterwards, so
// references to its elements stay valid.
const std::vector<std::unique_ptr<Texts>>& allTexts() {
  static const std::vector<std::unique_ptr<Texts>> all = makeAllTexts();
  return all;
}

}  // namespace

std::string_view textKey(TextId id) {
  return kKeys[static_cast<std::size_t>(id)];
}

std::optional<TextId> textIdOfKey(std::string_view key) {
  const auto it = std::find(kKeys.begin(), kKeys.end(), key);
  if (it == kKeys.end()) return std::nullopt;
  // The offset in the array is the enum value, the reverse of textKey.
  return static_cast<TextId>(it - kKeys.begin());
}

// Scans the stored text, never the output, so with the value "{name}" for file, "{file}" becomes
// "{name}" and is not filled again. If two arguments share a name, the first is used.
std::string Texts::format(TextId id, std::initializer_list<TextArg> args) const {
  const std::string_view text = get(id);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const std::size_t end = placeholderEnd(text, i); end != std::string_view::npos) {
      const std::string_view name = text.substr(i + 1, end - i - 1);
      const auto arg = std::find_if(args.begin(), args.end(),
                                    [name](const TextArg& a) { return a.name == name; });
      if (arg != args.end()) {
        out.append(arg->value);
        i = end;
        continue;
      }
    }
    // An unmatched placeholder loses nothing: its brace is copied here and the following
    // characters come through in later rounds.
    out.push_back(text[i]);
  }
  return out;
}

Texts makeTexts(std::string_view language, std::span<const LanguageFile> files) {
  const TextTable own = tableOf(language, files);
  const TextTable english = tableOf(kFallbackLanguage, files);
  const TextTable master = files.empty() ? TextTable{} : parseTextTable(files.front().text);
  Texts texts(language);
  for (std::size_t i = 0; i < kTextIdCount; ++i) {
    for (const TextTable* table : {&own, &english, &master}) {
      // Presence decides, not content: "KEY =" with nothing after it yields an empty text that
      // still stops the search. An id whose key is in none of the tables keeps its empty string.
      if (const std::string* text = table->find(kKeys[i])) {
        texts.set(static_cast<TextId>(i), *text);
        break;
      }
    }
  }
  return texts;
}

// The codes are views into the embedded files' data and keep the order of those files.
const std::vector<std::string_view>& languageCodes() {
  static const std::vector<std::string_view> codes = [] {
    std::vector<std::string_view> c;
    for (const LanguageFile& file : embeddedLanguageFiles()) c.push_back(file.code);
    return c;
  }();
  return codes;
}

// Codes are compared exactly, so "EN" does not match "en". At least one language file must be
// embedded, since the last resort is the first element.
const Texts& textsFor(std::string_view language) {
  const std::vector<std::unique_ptr<Texts>>& all = allTexts();
  for (const auto& texts : all) {
    if (texts->language() == language) return *texts;
  }
  for (const auto& texts : all) {
    if (texts->language() == kFallbackLanguage) return *texts;
  }
  // A build without English still has the master, which comes first.
  return *all.front();
}

}  // namespace sv

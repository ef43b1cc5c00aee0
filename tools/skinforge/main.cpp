// skinforge NAME DIR: writes the source folder of one of the project's skins.
#include <iostream>
#include <string>
#include <string_view>

#include "core/paths.h"
#include "forge.h"

namespace {

// The caller picks the stream: standard output when help was asked for, standard error when the
// arguments are wrong.
void printUsage(std::ostream& out) {
  out << "Usage: skinforge NAME DIR    write the skin NAME (set.txt and bitmaps) into DIR\n"
         "       skinforge --list      list the skins\n";
}

}  // namespace

int main(int argc, char** argv) {
  // With no arguments argv[1] is null, which a string_view must not be built from.
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (argc == 2 && first == "--list") {
    for (const sv::forge::SkinRecipe& r : sv::forge::skinRecipes()) {
      std::cout << r.name << "  " << r.summary << "\n";
    }
    return 0;
  }
  if (argc == 2 && (first == "--help" || first == "-h")) {
    printUsage(std::cout);
    return 0;
  }
  // Options count only when alone: "--list out" has argc 3, so "--list" is looked up as a skin
  // name.
  if (argc != 3) {
    printUsage(std::cerr);
    return 1;
  }
  const sv::forge::SkinRecipe* recipe = sv::forge::findRecipe(first);
  if (!recipe) {
    std::cerr << "skinforge: there is no skin \"" << first << "\" (see skinforge --list)\n";
    return 1;
  }
  // An empty string means success; other text is the message to print.
  const std::string failure = sv::forge::writeSkinSource(recipe->make(), sv::pathFromUtf8(argv[2]));
  if (!failure.empty()) {
    std::cerr << "skinforge: " << failure << "\n";
    return 1;
  }
  return 0;
}

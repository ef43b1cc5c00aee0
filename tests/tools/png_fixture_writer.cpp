// Writes skin source folders of PNG pictures, one for each kind of PNG of the tests, for the
// end-to-end check that qxskin.exe under Wine (WIC) packs them to the same bytes as the native
// qxskin (libspng); with --corpus, the PNG files alone, as seeds of the PNG fuzz target. The
// image data is compressed with zlib here, as a drawing program would, as well as stored.
//
// Usage: qxskin_png_fixtures DIR | --corpus DIR
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/png_builder.h"
#include "support/skin_builder.h"
#include "support/temp_dir.h"

namespace {

using sv::test::encodePng;
using sv::test::writeFile;

std::string slug(const std::string& name) {
  std::string out;
  for (const char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!out.empty() && out.back() != '-') {
      out += '-';
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

sv::test::Deflate zlibAt(int level) {
  return [level](const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                  level) != Z_OK) {
      std::fprintf(stderr, "zlib refused the data\n");
      std::exit(1);
    }
    out.resize(size);
    return out;
  };
}

}  // namespace

int main(int argc, char** argv) {
  const bool corpus = argc == 3 && std::string(argv[1]) == "--corpus";
  if (argc != 2 && !corpus) {
    std::fprintf(stderr, "usage: qxskin_png_fixtures DIR | --corpus DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[argc - 1];
  std::filesystem::create_directories(dir);
  int n = 0;
  for (const sv::test::NamedPng& kind : sv::test::everyKindOfPng()) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", ++n);
    const std::string name = std::string(number) + "-" + slug(kind.name);
    if (corpus) {
      writeFile(dir / (name + ".png"),
                encodePng(kind.fixture, n % 2 ? zlibAt(9) : sv::test::storedDeflate));
      continue;
    }
    const std::filesystem::path src = dir / name;
    std::filesystem::create_directories(src);
    // The background with a mask made from it, the digits sharing the mask of 0, the top loop
    // with masks of their own, the hour animation its own mask.
    writeFile(src / "set.txt", sv::test::plainSetTxt()
                                   .set("digitMaskMode", "2")
                                   .set("upAniMaskMode", "1")
                                   .set("hourAniMaskMode", "0")
                                   .bytes());
    writeFile(src / "back.png", encodePng(kind.fixture, zlibAt(9)));
    writeFile(src / "0.png", encodePng(kind.fixture));
    writeFile(src / "1.png", encodePng(kind.fixture, zlibAt(1)));
    writeFile(src / "upani0.png", encodePng(kind.fixture, zlibAt(6)));
    writeFile(src / "hani0.png", encodePng(kind.fixture));
  }
  std::printf("%d %s in %s\n", n, corpus ? "PNG files" : "skin source folders",
              dir.string().c_str());
  return 0;
}

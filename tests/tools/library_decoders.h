// PNG and GIF files read back with the libraries' own decoders (libspng, giflib), so the tests of
// qxskin's image files see what a viewer sees. The native build only, as the writers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/result.h"

namespace sv::test {

struct DecodedPng {
  std::uint32_t width = 0, height = 0;
  int bitDepth = 0;
  int colourType = 0;  // 2 is truecolour without alpha
  bool interlaced = false;
  std::vector<std::uint8_t> rgb;  // the decoder's RGB8 output, row after row
  Bitmap image;                   // the same pixels as 0x00BBGGRR
};
Result<DecodedPng, std::string> decodePng(std::span<const std::uint8_t> file);

struct DecodedGif {
  std::string version;  // "GIF87a" or "GIF89a"
  Size screen;
  // Every frame with its position and size checked to cover the whole screen.
  std::vector<Bitmap> frames;
  std::vector<int> delays;  // centiseconds, one per frame; -1 for a frame without a control block
  std::vector<int> disposals;
  std::optional<int> loopCount;  // the NETSCAPE2.0 extension's count; 0 is forever
};
Result<DecodedGif, std::string> decodeGif(std::span<const std::uint8_t> file);

// A file's bytes as the decoders take them.
inline std::span<const std::uint8_t> bytesOf(const std::string& file) {
  return {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()};
}

}  // namespace sv::test

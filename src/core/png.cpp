// The part of PNG reading that is ours: the look at the signature and the size before a decoder
// runs, the reduction to 8 bits, and the colours of palette indices.
#include "core/png.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sv {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature, then the IHDR chunk's length (13), its type, and its width and height.
constexpr std::size_t kIhdrEnd = 8 + 4 + 4 + 8;

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

// The CRC-32 of the PNG standard, over the type and data of a chunk.
class Crc32 {
 public:
  constexpr Crc32() {
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table_[n] = c;
    }
  }
  std::uint32_t of(std::span<const std::uint8_t> bytes) const {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) c = table_[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
  }

 private:
  std::array<std::uint32_t, 256> table_{};
};

std::string chunkName(std::span<const std::uint8_t> type) {
  std::string name;
  for (const std::uint8_t c : type) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return "a chunk";
    name += static_cast<char>(c);
  }
  return "the " + name + " chunk";
}

// Walks the chunks from the signature to IEND. The decoders differ in what they check (libspng
// refuses a wrong checksum of IHDR and takes one of the last IDAT; Wine's takes both), so the
// checks that tell a damaged file are made here, the same for both builds: every chunk whole
// inside the file, the checksum of every critical chunk right, an IEND at the end. A wrong
// checksum of an ancillary chunk (text, gamma) is let through, as both decoders let it through:
// they drop that chunk.
std::optional<PngFailure> damagedChunks(std::span<const std::uint8_t> file) {
  static constexpr Crc32 kCrc;
  std::size_t at = kSignature.size();
  for (;;) {
    if (file.size() - at < 12) {
      return PngFailure{PngError::Damaged, "the file is cut short: it ends before its IEND chunk"};
    }
    const std::uint32_t length = bigEndian32(file.subspan(at, 4));
    const auto type = file.subspan(at + 4, 4);
    if (length > 0x7FFFFFFF) {
      return PngFailure{PngError::Damaged, chunkName(type) + " claims a length past 2^31"};
    }
    if (file.size() - at - 12 < length) {
      return PngFailure{PngError::Damaged, "the file is cut short in " + chunkName(type)};
    }
    const bool critical = (type[0] & 0x20) == 0;
    if (critical && kCrc.of(file.subspan(at + 4, 4 + std::size_t{length})) !=
                        bigEndian32(file.subspan(at + 8 + length, 4))) {
      return PngFailure{PngError::Damaged, chunkName(type) + " has a wrong checksum"};
    }
    if (std::equal(type.begin(), type.end(), "IEND")) return std::nullopt;
    at += 12 + std::size_t{length};
  }
}

}  // namespace

std::string_view describe(PngError error) {
  switch (error) {
    case PngError::NotPng:
      return "no PNG file (it does not start with the PNG signature and an IHDR chunk)";
    case PngError::TooLarge:
      return "a picture of more pixels than can be loaded";
    case PngError::Damaged:
      return "a damaged PNG file";
    case PngError::NoDecoder:
      return "no PNG decoder could be started";
  }
  return "a PNG file that cannot be read";
}

Result<RgbaPicture, PngFailure> decodePng(std::span<const std::uint8_t> file, PngLimits limits) {
  limits.maxPixels = std::min(limits.maxPixels, kMaxBmpPixels);
  if (file.size() < kIhdrEnd || !std::equal(kSignature.begin(), kSignature.end(), file.begin()) ||
      bigEndian32(file.subspan(8, 4)) != 13 ||
      std::string_view(reinterpret_cast<const char*>(file.data() + 12), 4) != "IHDR") {
    return Failure{PngFailure{PngError::NotPng, {}}};
  }
  // The size is read here, before any decoder allocates for it: the decoders differ in what they
  // take, and a file that claims a huge picture must be refused the same way by both builds.
  const std::uint64_t width = bigEndian32(file.subspan(16, 4));
  const std::uint64_t height = bigEndian32(file.subspan(20, 4));
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
    return Failure{PngFailure{PngError::Damaged, "the IHDR chunk gives a size of " +
                                                     std::to_string(width) + " x " +
                                                     std::to_string(height)}};
  }
  if (width * height > limits.maxPixels) {
    return Failure{PngFailure{PngError::TooLarge,
                              std::to_string(width) + " x " + std::to_string(height) + " pixels"}};
  }

  if (auto damaged = damagedChunks(file)) return Failure{std::move(*damaged)};

  auto decoded = decodePngSamples(file, limits.maxPixels);
  if (!decoded) return Failure{decoded.error()};
  PngSamples samples = std::move(decoded).value();
  const std::size_t count =
      static_cast<std::size_t>(samples.width) * static_cast<std::size_t>(samples.height) * 4;
  if (samples.width != static_cast<int>(width) || samples.height != static_cast<int>(height) ||
      (samples.rgba8.size() != count && samples.rgba16.size() != count)) {
    return Failure{PngFailure{PngError::Damaged, "the decoder gave a picture of another size"}};
  }

  RgbaPicture picture;
  picture.width = samples.width;
  picture.height = samples.height;
  if (samples.rgba8.size() == count) {
    picture.rgba = std::move(samples.rgba8);
  } else {
    picture.rgba.resize(count);
    for (std::size_t i = 0; i < count; ++i) picture.rgba[i] = sampleTo8Bits(samples.rgba16[i]);
  }
  return picture;
}

bool expandPaletteIndices(std::span<const std::uint8_t> packed, std::size_t stride, int width,
                          int height, int bitsPerIndex,
                          std::span<const std::array<std::uint8_t, 4>> palette,
                          std::vector<std::uint8_t>& rgba8) {
  if (width <= 0 || height <= 0 ||
      (bitsPerIndex != 1 && bitsPerIndex != 2 && bitsPerIndex != 4 && bitsPerIndex != 8)) {
    return false;
  }
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t rowBytes = (w * static_cast<std::size_t>(bitsPerIndex) + 7) / 8;
  const std::size_t h = static_cast<std::size_t>(height);
  if (stride < rowBytes || packed.size() < (h - 1) * stride + rowBytes) return false;
  constexpr std::array<std::uint8_t, 4> kOpaqueBlack = {0, 0, 0, 255};
  const unsigned mask = (1u << bitsPerIndex) - 1;
  rgba8.resize(w * h * 4);
  std::uint8_t* out = rgba8.data();
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* row = packed.data() + y * stride;
    for (std::size_t x = 0; x < w; ++x) {
      const std::size_t bit = x * static_cast<std::size_t>(bitsPerIndex);
      const unsigned shift =
          8 - static_cast<unsigned>(bitsPerIndex) - static_cast<unsigned>(bit % 8);
      const std::size_t index = (row[bit / 8] >> shift) & mask;
      const auto& colour = index < palette.size() ? palette[index] : kOpaqueBlack;
      out = std::copy(colour.begin(), colour.end(), out);
    }
  }
  return true;
}

}  // namespace sv

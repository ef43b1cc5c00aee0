// A small PNG encoder of our own: 8-bit truecolour, the image data in stored (uncompressed)
// deflate blocks. No library, so every build of the project, the Windows one included, has it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"

namespace sv {

// The CRC-32 of PNG chunks and zip (polynomial 0xEDB88320, reflected, initial and final XOR
// 0xFFFFFFFF). `crc` continues an earlier run over preceding bytes.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

// The Adler-32 checksum that ends a zlib stream.
std::uint32_t adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler = 1);

// A whole PNG file of the bitmap: signature, IHDR (colour type 2, bit depth 8, no interlace),
// one IDAT with a zlib stream of stored blocks (each row after filter byte 0), IEND. An empty
// bitmap gives an empty vector: PNG has no image of zero width or height.
std::vector<std::uint8_t> encodePng(const Bitmap& bitmap);

}  // namespace sv

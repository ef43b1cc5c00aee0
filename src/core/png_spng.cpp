// The PNG decoder of the Linux build: libspng.
#include "core/png.h"

#include <spng.h>

#include <memory>
#include <string>

namespace sv {
namespace {

struct SpngFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

PngFailure damaged(int error) {
  return PngFailure{PngError::Damaged, spng_strerror(error)};
}

// Ancillary chunks are read into memory (text, a colour profile): a file may make each that
// large, and all of them together four times as much, before libspng refuses it.
constexpr std::size_t kChunkLimit = std::size_t{16} << 20;
constexpr std::size_t kChunkCacheLimit = std::size_t{64} << 20;

}  // namespace

Result<PngSamples, PngFailure> decodePngSamples(std::span<const std::uint8_t> file,
                                                std::size_t maxPixels) {
  const std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
  if (!ctx) return Failure{PngFailure{PngError::NoDecoder, "libspng could not start"}};
  // The limits are ours (decodePng looks at the size first); libspng's own image limits would
  // refuse a long thin picture that the loader takes.
  spng_set_image_limits(ctx.get(), 0x7FFFFFFF, 0x7FFFFFFF);
  spng_set_chunk_limits(ctx.get(), kChunkLimit, kChunkCacheLimit);
  if (const int e = spng_set_png_buffer(ctx.get(), file.data(), file.size())) {
    return Failure{damaged(e)};
  }
  spng_ihdr ihdr{};
  if (const int e = spng_get_ihdr(ctx.get(), &ihdr)) return Failure{damaged(e)};
  const std::uint64_t pixels = std::uint64_t{ihdr.width} * ihdr.height;
  if (pixels > maxPixels) {
    return Failure{PngFailure{PngError::TooLarge, std::to_string(ihdr.width) + " x " +
                                                      std::to_string(ihdr.height) + " pixels"}};
  }
  PngSamples samples;
  samples.width = static_cast<int>(ihdr.width);
  samples.height = static_cast<int>(ihdr.height);
  // 16-bit samples come as they are and are reduced by our rounding; everything else (palette
  // colours included) comes at 8 bits, which is exact.
  const bool sixteen = ihdr.bit_depth == 16;
  const int format = sixteen ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
  std::size_t bytes = 0;
  if (const int e = spng_decoded_image_size(ctx.get(), format, &bytes)) return Failure{damaged(e)};
  if (bytes != pixels * (sixteen ? 8 : 4)) {
    return Failure{PngFailure{PngError::Damaged, "libspng gave an unexpected size"}};
  }
  void* out = nullptr;
  if (sixteen) {
    samples.rgba16.resize(static_cast<std::size_t>(pixels) * 4);
    out = samples.rgba16.data();
  } else {
    samples.rgba8.resize(static_cast<std::size_t>(pixels) * 4);
    out = samples.rgba8.data();
  }
  // SPNG_DECODE_TRNS applies the tRNS chunk; no gamma flag, so no gamma conversion.
  if (const int e = spng_decode_image(ctx.get(), out, bytes, format, SPNG_DECODE_TRNS)) {
    return Failure{damaged(e)};
  }
  return samples;
}

}  // namespace sv

/*
 * Decodes PNG and GIF bytes held in memory into bitmaps and the header facts that tests compare.
 * Each decoder hands the bytes to its library, stops at the first error and returns it as text,
 * and otherwise converts the pixels to the program's own format. Library handles sit in
 * unique_ptrs with their own deleters, so the early returns release them too. The GIF side also
 * reads through a callback and searches the extension blocks for a loop count.
 */
#include "library_decoders.h"

#include <gif_lib.h>
#include <spng.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace sv::test {
namespace {

struct SpngFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

struct GifClose {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

struct GifInput {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

int readFromSpan(GifFileType* gif, GifByteType* out, int length) {
  auto* in = static_cast<GifInput*>(gif->UserData);
  // `at` never passes the end, so the subtraction cannot wrap. With 10 bytes left and 16 asked
  // for, 10 are copied and returned; a short count is how giflib learns that the data has ended.
  const std::size_t n = std::min(static_cast<std::size_t>(length), in->bytes.size() - in->at);
  std::memcpy(out, in->bytes.data() + in->at, n);
  in->at += n;
  return static_cast<int>(n);
}

std::string gifError(int error) {
  const char* text = GifErrorString(error);
  return text ? text : "giflib error " + std::to_string(error);
}

// The loop count of a NETSCAPE2.0 block among `blocks`, if there is one.
std::optional<int> loopCountIn(const ExtensionBlock* blocks, int count) {
  // Two neighbouring blocks are needed, the name and then its data, so the loop stops one short of
  // the last.
  for (int i = 0; i + 1 < count; ++i) {
    const ExtensionBlock& app = blocks[i];
    const ExtensionBlock& data = blocks[i + 1];
    if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
        std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 && data.Function == CONTINUE_EXT_FUNC_CODE &&
        data.ByteCount == 3 && data.Bytes[0] == 1) {
      // Low byte first: 0x2C, 0x01 gives 44 + 256 = 300.
      return data.Bytes[1] | data.Bytes[2] << 8;
    }
  }
  return std::nullopt;
}

}  // namespace

Result<DecodedPng, std::string> decodePng(std::span<const std::uint8_t> file) {
  const std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
  if (!ctx) return Failure{std::string("no decoder")};
  DecodedPng png;
  spng_ihdr header{};
  std::size_t length = 0;
  int error = spng_set_png_buffer(ctx.get(), file.data(), file.size());
  // From here on each step runs only while no error has occurred, so the first error is the one
  // reported.
  if (!error) error = spng_get_ihdr(ctx.get(), &header);
  if (!error) error = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGB8, &length);
  if (!error) {
    png.rgb.resize(length);
    error = spng_decode_image(ctx.get(), png.rgb.data(), length, SPNG_FMT_RGB8, 0);
  }
  if (error) return Failure{std::string(spng_strerror(error))};
  png.width = header.width;
  png.height = header.height;
  png.bitDepth = header.bit_depth;
  png.colourType = header.color_type;
  png.interlaced = header.interlace_method != 0;
  png.image = Bitmap(static_cast<int>(header.width), static_cast<int>(header.height));
  // The loop below reads three bytes for each pixel, so the sizes must agree first.
  if (png.rgb.size() != png.image.pixels().size() * 3) return Failure{std::string("odd size")};
  for (std::size_t i = 0; i < png.image.pixels().size(); ++i) {
    png.image.pixels()[i] = rgb(png.rgb[3 * i], png.rgb[3 * i + 1], png.rgb[3 * i + 2]);
  }
  return png;
}

Result<DecodedGif, std::string> decodeGif(std::span<const std::uint8_t> file) {
  // Must outlive `gif`, which keeps a pointer to it for the callback.
  GifInput input{file};
  int error = 0;
  const std::unique_ptr<GifFileType, GifClose> gif(DGifOpen(&input, readFromSpan, &error));
  if (!gif) return Failure{gifError(error)};
  if (DGifSlurp(gif.get()) != GIF_OK) return Failure{gifError(gif->Error)};
  DecodedGif out;
  out.version.assign(file.begin(), file.begin() + std::min<std::size_t>(6, file.size()));
  out.screen = {gif->SWidth, gif->SHeight};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    // Frames that cover the screen can be taken as they are, without composing them over earlier
    // ones.
    if (d.Left != 0 || d.Top != 0 || d.Width != gif->SWidth || d.Height != gif->SHeight) {
      return Failure{"frame " + std::to_string(i) + " does not cover the screen"};
    }
    // A frame's own colour table takes precedence over the shared one.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map) return Failure{"frame " + std::to_string(i) + " has no colour table"};
    Bitmap frame(d.Width, d.Height);
    for (std::size_t p = 0; p < frame.pixels().size(); ++p) {
      const int index = image.RasterBits[p];
      if (index >= map->ColorCount) return Failure{std::string("an index past the colour table")};
      const GifColorType c = map->Colors[index];
      frame.pixels()[p] = rgb(c.Red, c.Green, c.Blue);
    }
    out.frames.push_back(std::move(frame));
    GraphicsControlBlock control{};
    const bool hasControl = DGifSavedExtensionToGCB(gif.get(), i, &control) == GIF_OK;
    out.delays.push_back(hasControl ? control.DelayTime : -1);
    out.disposals.push_back(hasControl ? control.DisposalMode : -1);
    // giflib keeps extension blocks with the image that follows them, so a loop block at the start
    // of the file is found with frame 0. The first count found is kept, even 0, since the test is
    // whether one is present.
    if (!out.loopCount)
      out.loopCount = loopCountIn(image.ExtensionBlocks, image.ExtensionBlockCount);
  }
  // Blocks after the last image are kept on the file itself.
  if (!out.loopCount) out.loopCount = loopCountIn(gif->ExtensionBlocks, gif->ExtensionBlockCount);
  return out;
}

}  // namespace sv::test

// The libraries do the encoding; what stays ours is the layout of the pixels they are handed
// (0x00BBGGRR becomes R, G, B) and, for GIF, the choice of each frame's colour table.
#include "image_writers.h"

#include <gif_lib.h>
#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <utility>

namespace sv::qxskin {
namespace {

// Deleters for what the C libraries hand out, so that every early return below frees it with the
// matching call.
struct SpngContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
struct MallocFree {
  void operator()(void* p) const { std::free(p); }
};
struct GifMapFree {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

std::string spngReason(int error) {
  return std::string("the PNG encoder failed: ") + spng_strerror(error);
}

// GifErrorString gives null for a code it has no text for; the number then stands in, since
// building a string from null would be undefined.
std::string gifReason(int error) {
  const char* text = GifErrorString(error);
  return std::string("the GIF encoder failed: ") + (text ? text : "error " + std::to_string(error));
}

}  // namespace

// Flattens the pixels to three bytes each, row after row without padding, and has libspng encode
// them into a buffer of its own, which is copied out at the end. For example, 48 x 16 pixels give
// 2304 bytes of rows.
Result<std::vector<std::uint8_t>, std::string> encodePng(const Bitmap& bitmap) {
  if (bitmap.empty()) return Failure{std::string("an image without pixels has no PNG")};
  std::vector<std::uint8_t> rows;
  rows.reserve(bitmap.pixels().size() * 3);
  for (const Pixel p : bitmap.pixels()) {
    rows.push_back(redOf(p));
    rows.push_back(greenOf(p));
    rows.push_back(blueOf(p));
  }

  const std::unique_ptr<spng_ctx, SpngContextFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return Failure{std::string("the PNG encoder failed: out of memory")};
  spng_ihdr header{};
  header.width = static_cast<std::uint32_t>(bitmap.width());
  header.height = static_cast<std::uint32_t>(bitmap.height());
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  // This option must be set before the encoding, as no file or stream is given to take the output.
  // From here each step runs only while `error` is 0, so the first failure is the one reported.
  int error = spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  if (!error) error = spng_set_ihdr(ctx.get(), &header);
  if (!error) {
    // SPNG_FMT_PNG says that the rows already have the layout the header declares;
    // SPNG_ENCODE_FINALIZE also writes the end of the file.
    error =
        spng_encode_image(ctx.get(), rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  }
  if (error) return Failure{spngReason(error)};
  std::size_t length = 0;
  // libspng passes ownership of this buffer to the caller, who must release it with free; freeing
  // the context does not.
  const std::unique_ptr<void, MallocFree> file(spng_get_png_buffer(ctx.get(), &length, &error));
  if (!file) return Failure{spngReason(error)};
  const auto* bytes = static_cast<const std::uint8_t*>(file.get());
  return std::vector<std::uint8_t>(bytes, bytes + length);
}

namespace {

// EGifCloseFile still writes through the sink, so the vector must be alive here. A deleter has no
// way to report a failure, which is why finish() closes the file itself.
struct GifFileClose {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    EGifCloseFile(gif, &ignored);
  }
};

// giflib's sink: every byte goes to the vector given to EGifOpen.
int appendToVector(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  // giflib takes any count other than `length` as a failed write.
  return length;
}

// Keeps the top 3, 3 and 2 bits, so at most 8 * 8 * 4 = 256 colours remain. For example, (214,
// 222, 236) becomes (192, 192, 192), and white becomes (224, 224, 192).
Pixel reduced332(Pixel p) {
  return rgb(static_cast<std::uint8_t>(redOf(p) & 0xE0),
             static_cast<std::uint8_t>(greenOf(p) & 0xE0),
             static_cast<std::uint8_t>(blueOf(p) & 0xC0));
}

}  // namespace

// Lives on the heap because giflib keeps the address of `bytes`: moving a GifWriter moves only the
// pointer to it. A null `gif` means that no more frames are taken, either after a failure (`error`
// is set) or after finish().
struct GifWriter::State {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;
  std::string error;
  // Declared after `bytes`, so it is closed (writing into them) before they go.
  std::unique_ptr<GifFileType, GifFileClose> gif;

  // Keeps the first reason and stops taking frames.
  void fail(std::string reason) {
    if (error.empty()) error = std::move(reason);
    gif.reset();
  }
};

// A constructor cannot return a reason, so a failure is kept in the state and comes out of
// finish().
GifWriter::GifWriter(int width, int height, GifLoop loop) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.width = width;
  s.height = height;
  int error = 0;
  s.gif.reset(EGifOpen(&s.bytes, appendToVector, &error));
  if (!s.gif) {
    s.fail(gifReason(error));
    return;
  }
  // The graphic control blocks need GIF89a.
  EGifSetGifVersion(s.gif.get(), true);
  // The null colour map means there is no global table, so each frame has to bring its own.
  bool ok = EGifPutScreenDesc(s.gif.get(), width, height, 8, 0, nullptr) == GIF_OK;
  if (ok && loop == GifLoop::Forever) {
    // The application extension that makes viewers repeat the frames: a loop count of 0.
    static const char kNetscape[] = "NETSCAPE2.0";
    // A sub-block id of 1, then the loop count as 16 bits, low byte first.
    const GifByteType loopForever[] = {0x01, 0x00, 0x00};
    ok = EGifPutExtensionLeader(s.gif.get(), APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(s.gif.get(), sizeof kNetscape - 1, kNetscape) == GIF_OK &&
         EGifPutExtensionBlock(s.gif.get(), sizeof loopForever, loopForever) == GIF_OK &&
         EGifPutExtensionTrailer(s.gif.get()) == GIF_OK;
  }
  // The reason is built before fail() runs, which closes the file and frees the struct that holds
  // Error.
  if (!ok) s.fail(gifReason(s.gif->Error));
}

// Defaulted here, where State is complete; the header only declares it. A moved-from writer has no
// state and must not be used until it is assigned a new one.
GifWriter::~GifWriter() = default;
GifWriter::GifWriter(GifWriter&&) noexcept = default;
GifWriter& GifWriter::operator=(GifWriter&&) noexcept = default;

// Collects the frame's colours, turns each pixel into an index into them, then writes the control
// block, the image descriptor with its table and the indices. After an earlier failure or finish()
// it does nothing.
void GifWriter::addFrame(const Bitmap& frame, int delayCentiseconds) {
  State& s = *state_;
  if (!s.gif) return;
  const auto pixelAt = [&](int x, int y) {
    return x < frame.width() && y < frame.height() ? frame.at(x, y) : kBlack;
  };
  // The frame's own colours, in order of first use; more than 256 are reduced to 3-3-2 bits.
  std::vector<Pixel> palette;
  std::unordered_map<Pixel, GifPixelType> indexOf;
  const auto collect = [&](bool reduce) {
    palette.clear();
    indexOf.clear();
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        const Pixel p = reduce ? reduced332(pixelAt(x, y)) : pixelAt(x, y);
        if (indexOf.count(p)) continue;
        // Checked only for a colour not seen before, so exactly 256 colours still fit, with 255 as
        // the highest index. The 257th ends the pass and leaves a partial palette, which the
        // reducing pass clears.
        if (palette.size() == 256) return false;
        indexOf.emplace(p, static_cast<GifPixelType>(palette.size()));
        palette.push_back(p);
      }
    }
    return true;
  };
  const bool reduce = !collect(false);
  if (reduce) collect(true);  // 3-3-2 bits make at most 256 colours
  // A colour table holds a power of two of at least two entries.
  std::size_t tableSize = 2;
  while (tableSize < palette.size()) tableSize *= 2;
  // Unused entries stay black: 5 colours get a table of 8, with 3 entries to spare.
  std::vector<GifColorType> colours(tableSize, GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.size(); ++i) {
    colours[i] = {redOf(palette[i]), greenOf(palette[i]), blueOf(palette[i])};
  }

  std::vector<GifPixelType> indices;
  indices.reserve(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height));
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const Pixel p = pixelAt(x, y);
      // The same reduction as in the collecting pass, so every lookup finds its colour.
      indices.push_back(indexOf.at(reduce ? reduced332(p) : p));
    }
  }

  // giflib refuses a count that is no power of two. It copies the map again for the image
  // descriptor, so this one can be freed on return.
  const std::unique_ptr<ColorMapObject, GifMapFree> map(
      GifMakeMapObject(static_cast<int>(tableSize), colours.data()));
  if (!map) {
    s.fail("the GIF encoder failed: out of memory");
    return;
  }
  // Each frame covers the whole animation and stays until the next replaces it.
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  // The field has 16 bits: -3 becomes 0 and 70000 becomes 65535.
  control.DelayTime = std::clamp(delayCentiseconds, 0, 0xFFFF);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto extensionLength = static_cast<int>(EGifGCBToExtension(&control, extension));
  GifFileType* gif = s.gif.get();
  // The control block applies to the image that follows it, so it must come first. The indices go
  // out in one call, as giflib counts pixels rather than rows.
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, extensionLength, extension) != GIF_OK ||
      EGifPutImageDesc(gif, 0, 0, s.width, s.height, false, map.get()) != GIF_OK ||
      EGifPutLine(gif, indices.data(), static_cast<int>(indices.size())) != GIF_OK) {
    s.fail(gifReason(gif->Error));
  }
}

Result<std::vector<std::uint8_t>, std::string> GifWriter::finish() {
  State& s = *state_;
  if (!s.gif) {
    return Failure{s.error.empty() ? std::string("the GIF is finished already") : s.error};
  }
  int error = 0;
  // release() gives up ownership so that the deleter does not close the file a second time, and
  // leaves `gif` null, which marks the writer as finished. The bytes are complete only after this
  // call, which writes the trailer.
  if (EGifCloseFile(s.gif.release(), &error) != GIF_OK) {
    s.fail(gifReason(error));
    return Failure{s.error};
  }
  return std::move(s.bytes);
}

}  // namespace sv::qxskin

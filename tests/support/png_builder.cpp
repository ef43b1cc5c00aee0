/*
 * Turns arrays of samples into PNG files and works out the RGBA pixels a decoder should return for
 * them. encodePng lays the samples out as filtered scanlines, hands these to the deflate callback
 * and wraps each part in a chunk with its length and CRC. expectedRgba reads the same fixture
 * directly, without packing, filtering or interlacing, so a mistake in those steps shows up as a
 * difference. The fixtures come from a seeded generator, and small functions that take a fixture
 * by value and return the altered copy are nested to add filters, interlacing, a transparent
 * colour or extra chunks.
 */
#include "support/png_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace sv::test {
namespace {

// Big-endian, as chunk lengths, CRCs and the zlib checksum need it: 0x01020304 goes out as 01 02
// 03 04. Each cast keeps the low eight bits of the shifted value.
void put32(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

// Appends `bits` bits of `value`, the highest first, to a row that is filled byte by byte.
class BitWriter {
 public:
  // Keeps a reference, so the string must outlive the writer.
  explicit BitWriter(std::string& out) : out_(out) {}
  // 16-bit samples go straight to the string and bypass current_. That is right only while no bits
  // are pending, which holds because one row uses a single depth throughout.
  void put(std::uint16_t value, int bits) {
    if (bits == 16) {
      out_ += static_cast<char>(value >> 8);
      out_ += static_cast<char>(value);
      return;
    }
    for (int b = bits - 1; b >= 0; --b) {
      current_ = static_cast<std::uint8_t>(current_ << 1 | ((value >> b) & 1));
      if (++used_ == 8) flush();
    }
  }
  // Pads the last byte of a row with zero bits.
  void endRow() {
    // A row that ended on a byte boundary has been flushed already; going on would append a stray
    // zero byte.
    if (used_ == 0) return;
    // The bits sit at the low end and have to move to the top. The 2-bit samples 1, 2, 3 leave
    // 011011 with used_ at 6, and the shift by 2 gives 01101100, or 0x6C.
    current_ = static_cast<std::uint8_t>(current_ << (8 - used_));
    flush();
  }

 private:
  void flush() {
    out_ += static_cast<char>(current_);
    current_ = 0;
    used_ = 0;
  }
  std::string& out_;
  std::uint8_t current_ = 0;
  int used_ = 0;
};

// The Adam7 passes: first column and row, and the steps between them.
struct Pass {
  int x0, y0, dx, dy;
};
// The order is that of the passes in the stream. In an 11x9 picture the first pass takes columns 0
// and 8 of rows 0 and 8, and the last takes every column of the odd rows.
constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c. With 10, 20
// and 12 the estimate is 18, the distances are 8, 2 and 6, and b wins. Ties go to a, then b, then
// c; a decoder breaks them in the same order, so changing it would corrupt rows.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// One row filtered by `type` (0 none, 1 Sub, 2 Up, 3 Average, 4 Paeth) against the row above it
// (all zeros for the first row of a pass); `bpp` is the bytes of a pixel, at least 1.
std::string filtered(const std::string& row, const std::string& above, int type, std::size_t bpp) {
  std::string out(1, static_cast<char>(type));
  for (std::size_t i = 0; i < row.size(); ++i) {
    // The detour through uint8_t matters where char is signed: Average and Paeth need neighbours
    // from 0 to 255, not negative ones.
    const int x = static_cast<std::uint8_t>(row[i]);
    // The neighbours come from the unfiltered row, not from `out`, because a decoder has already
    // restored those bytes when it reaches this one. To the left of the first pixel they count as
    // 0.
    const int a = i >= bpp ? static_cast<std::uint8_t>(row[i - bpp]) : 0;
    const int b = static_cast<std::uint8_t>(above[i]);
    const int c = i >= bpp ? static_cast<std::uint8_t>(above[i - bpp]) : 0;
    int predicted = 0;
    switch (type) {
      case 1:
        predicted = a;
        break;
      case 2:
        predicted = b;
        break;
      case 3:
        predicted = (a + b) / 2;
        break;
      case 4:
        predicted = paeth(a, b, c);
        break;
      default:
        break;
    }
    // The difference wraps modulo 256: 3 predicted as 5 is stored as 254, and a decoder gets 254 +
    // 5 = 259, which is 3 again.
    out += static_cast<char>((x - predicted) & 0xFF);
  }
  return out;
}

// The rows of the whole picture, or of each pass in turn, each with its filter type: 0, or with
// `fixture.filtered` the five types in turn.
std::string scanlines(const PngFixture& fixture) {
  const int channels = channelsOf(fixture.colour);
  // Filters work on whole bytes, so a pixel smaller than a byte counts as one: 1-bit grey gives 1
  // / 8 = 0, raised to 1, while 16-bit RGBA gives 64 / 8 = 8.
  const std::size_t bpp =
      std::max<std::size_t>(1, static_cast<std::size_t>(channels * fixture.bitDepth) / 8);
  std::string raw;
  const Pass whole{0, 0, 1, 1};
  const std::vector<Pass> passes = fixture.interlaced
                                       ? std::vector<Pass>(std::begin(kAdam7), std::end(kAdam7))
                                       : std::vector<Pass>{whole};
  // Counts on across the passes, so the filter cycle does not restart with each one. In an 11x9
  // picture the first pass has two rows, and the second therefore begins with type 2, Up.
  int rows = 0;
  for (const Pass& p : passes) {
    if (p.x0 >= fixture.width || p.y0 >= fixture.height) continue;  // an empty pass has no rows
    // Fresh for each pass, since the rows of different passes have different widths and a pass
    // never predicts from the one before.
    std::string above;
    for (int y = p.y0; y < fixture.height; y += p.dy) {
      std::string row;
      BitWriter bits(row);
      for (int x = p.x0; x < fixture.width; x += p.dx) {
        // Samples are stored in picture order whatever the pass, so the index comes from the
        // picture's own x and y.
        const std::size_t at =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(fixture.width) +
             static_cast<std::size_t>(x)) *
            static_cast<std::size_t>(channels);
        for (int c = 0; c < channels; ++c) {
          bits.put(fixture.samples.at(at + static_cast<std::size_t>(c)), fixture.bitDepth);
        }
      }
      bits.endRow();
      // filtered() reads above[i] for every byte of the row, so the first row of a pass needs
      // zeros of the full row length.
      if (above.empty()) above.assign(row.size(), '\0');
      raw += filtered(row, above, fixture.filtered ? rows % 5 : 0, bpp);
      above = row;
      ++rows;
    }
  }
  return raw;
}

// Both sums are reduced at every byte, so each fits 16 bits and the halves of the result cannot
// overlap. Empty data gives 1; the single byte 97 makes both sums 98, or 0x00620062.
std::uint32_t adler32(const std::string& data) {
  std::uint32_t a = 1, b = 0;
  for (const char c : data) {
    a = (a + static_cast<std::uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

// A zlib stream of stored deflate blocks.
std::string zlibStored(const std::string& data) {
  std::string out = "\x78\x01";
  std::size_t at = 0;
  // The loop body runs once even for empty data, because a stream needs a final block, here one of
  // length 0.
  do {
    // A stored block has a 16-bit length: 70000 bytes become a block of 65535 and a last one of
    // 4465.
    const std::size_t n = std::min<std::size_t>(65535, data.size() - at);
    const bool last = at + n == data.size();
    out += static_cast<char>(last ? 1 : 0);
    // The length and its complement go low byte first, the opposite of the checksum that closes
    // the stream.
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    out.append(data, at, n);
    at += n;
  } while (at < data.size());
  put32(out, adler32(data));
  return out;
}

// At 16 bits 32767 / 257 is just under 127.5 and gives 127, while 32768 gives 128. For the smaller
// depths the division is exact, since 1, 3, 15 and 255 all divide 255: a 2-bit 1 becomes 85.
std::uint8_t scaled(std::uint16_t v, int depth) {
  if (depth == 16) return static_cast<std::uint8_t>(std::lround(v / 257.0));
  return static_cast<std::uint8_t>(v * 255 / ((1 << depth) - 1));
}

}  // namespace

int channelsOf(PngColour colour) {
  switch (colour) {
    case PngColour::Grey:
    case PngColour::Palette:
      return 1;
    case PngColour::GreyAlpha:
      return 2;
    case PngColour::Rgb:
      return 3;
    case PngColour::Rgba:
      return 4;
  }
  // Reached only by a value that is none of the enumerators.
  return 1;
}

// Complementing on the way in and out lets a former result be passed as `crc` to continue over
// more data, as if both pieces had been one.
std::uint32_t crc32Of(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // The subtraction yields all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

std::string pngChunk(const std::string& type, const std::string& data) {
  std::string out;
  // The length counts the data alone, but the CRC also covers the type. IEND thus has length 0 and
  // still a CRC over its four type bytes.
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = type + data;
  out += body;
  put32(out, crc32Of(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
  return out;
}

std::string storedDeflate(const std::string& data) {
  return zlibStored(data);
}

std::vector<std::uint8_t> encodePng(const PngFixture& fixture, const Deflate& deflate) {
  const std::size_t count = static_cast<std::size_t>(fixture.width) *
                            static_cast<std::size_t>(fixture.height) *
                            static_cast<std::size_t>(channelsOf(fixture.colour));
  // A mismatch marks the running test as failed and yields an empty file instead of stopping it.
  // The check also keeps the at() in scanlines from throwing.
  if (fixture.samples.size() != count) {
    ADD_FAILURE() << "encodePng: " << fixture.samples.size() << " samples for " << count;
    return {};
  }
  std::string file = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  put32(ihdr, static_cast<std::uint32_t>(fixture.width));
  put32(ihdr, static_cast<std::uint32_t>(fixture.height));
  ihdr += static_cast<char>(fixture.bitDepth);
  // The enumerators carry PNG's own colour type numbers, so the value can be written as it is.
  ihdr += static_cast<char>(fixture.colour);
  ihdr += '\0';  // deflate
  ihdr += '\0';  // adaptive filtering
  ihdr += static_cast<char>(fixture.interlaced ? 1 : 0);
  file += pngChunk("IHDR", ihdr);
  for (const auto& [type, data] : fixture.extraChunks) file += pngChunk(type, data);
  if (!fixture.palette.empty()) {
    std::string plte;
    for (const auto& entry : fixture.palette) {
      for (const std::uint8_t c : entry) plte += static_cast<char>(c);
    }
    file += pngChunk("PLTE", plte);
  }
  if (!fixture.paletteAlpha.empty()) {
    file += pngChunk("tRNS", std::string(fixture.paletteAlpha.begin(), fixture.paletteAlpha.end()));
  }
  // This and paletteAlpha each write a tRNS chunk, so a fixture sets at most one of them.
  if (fixture.transparentColour) {
    std::string trns;
    // Each value takes two bytes whatever the bit depth: a grey of 7 is written as 00 07.
    const int n = fixture.colour == PngColour::Grey ? 1 : 3;
    for (int i = 0; i < n; ++i) {
      trns += static_cast<char>((*fixture.transparentColour)[static_cast<std::size_t>(i)] >> 8);
      trns += static_cast<char>((*fixture.transparentColour)[static_cast<std::size_t>(i)]);
    }
    file += pngChunk("tRNS", trns);
  }
  file += pngChunk("IDAT", deflate(scanlines(fixture)));
  file += pngChunk("IEND", "");
  return {file.begin(), file.end()};
}

std::vector<std::uint8_t> expectedRgba(const PngFixture& fixture) {
  const int channels = channelsOf(fixture.colour);
  const std::size_t pixels =
      static_cast<std::size_t>(fixture.width) * static_cast<std::size_t>(fixture.height);
  std::vector<std::uint8_t> out;
  out.reserve(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    // Reads through a plain pointer, so the fixture must hold exactly the count of samples that
    // encodePng checks for.
    const std::uint16_t* s = fixture.samples.data() + i * static_cast<std::size_t>(channels);
    const int d = fixture.bitDepth;
    switch (fixture.colour) {
      case PngColour::Grey: {
        const std::uint8_t g = scaled(s[0], d);
        // The key is compared with the unscaled sample. At 16 bits 32768 and 32896 both scale to
        // 128, yet only the one that equals the key turns transparent.
        const bool key = fixture.transparentColour && (*fixture.transparentColour)[0] == s[0];
        out.insert(out.end(), {g, g, g, static_cast<std::uint8_t>(key ? 0 : 255)});
        break;
      }
      case PngColour::Rgb: {
        const bool key = fixture.transparentColour && (*fixture.transparentColour)[0] == s[0] &&
                         (*fixture.transparentColour)[1] == s[1] &&
                         (*fixture.transparentColour)[2] == s[2];
        out.insert(out.end(), {scaled(s[0], d), scaled(s[1], d), scaled(s[2], d),
                               static_cast<std::uint8_t>(key ? 0 : 255)});
        break;
      }
      case PngColour::Palette: {
        if (s[0] >= fixture.palette.size()) {
          out.insert(out.end(), {0, 0, 0, 255});
          break;
        }
        const auto& entry = fixture.palette[s[0]];
        const std::uint8_t alpha =
            s[0] < fixture.paletteAlpha.size() ? fixture.paletteAlpha[s[0]] : 255;
        out.insert(out.end(), {entry[0], entry[1], entry[2], alpha});
        break;
      }
      case PngColour::GreyAlpha: {
        const std::uint8_t g = scaled(s[0], d);
        out.insert(out.end(), {g, g, g, scaled(s[1], d)});
        break;
      }
      case PngColour::Rgba:
        out.insert(out.end(), {scaled(s[0], d), scaled(s[1], d), scaled(s[2], d), scaled(s[3], d)});
        break;
    }
  }
  return out;
}

}  // namespace sv::test

namespace sv::test {
namespace {

// SplitMix64: the same samples on every build.
class Samples {
 public:
  explicit Samples(std::uint64_t seed) : state_(seed) {}
  // n must not be 0, and may be at most 65536, where the largest result, 65535, still fits the
  // return type.
  std::uint16_t below(std::uint32_t n) { return static_cast<std::uint16_t>(next() % n); }

 private:
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t state_;
};

// Alpha values that meet the threshold of 128 from both sides, at 8 and at 16 bits: 32767 and
// 32768 are either side of half, and 32896 is 128 x 257.
constexpr std::uint16_t kAlpha8[] = {0, 1, 127, 128, 254, 255, 200, 60};
constexpr std::uint16_t kAlpha16[] = {0, 1, 32767, 32768, 32896, 65534, 65535, 128, 129, 40000};

PngFixture random(int width, int height, PngColour colour, int depth, std::uint64_t seed) {
  PngFixture fixture;
  fixture.width = width;
  fixture.height = height;
  fixture.colour = colour;
  fixture.bitDepth = depth;
  Samples rnd(seed);
  const int channels = channelsOf(colour);
  const bool alpha = colour == PngColour::GreyAlpha || colour == PngColour::Rgba;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t i = 0; i < pixels; ++i) {
    for (int c = 0; c < channels; ++c) {
      // Alpha is taken from the table by pixel number and draws nothing from the generator. Any
      // picture of ten or more pixels therefore holds every value of its table.
      if (alpha && c == channels - 1) {
        fixture.samples.push_back(depth == 16 ? kAlpha16[i % std::size(kAlpha16)]
                                              : kAlpha8[i % std::size(kAlpha8)]);
      } else {
        fixture.samples.push_back(rnd.below(1u << depth));
      }
    }
  }
  return fixture;
}

PngFixture palette(int width, int height, int depth, int entries, bool withAlpha,
                   std::uint64_t seed) {
  PngFixture fixture = random(width, height, PngColour::Palette, depth, seed);
  Samples rnd(seed * 7 + 1);
  // random() drew indices up to 2^depth - 1, which may lie past the palette. With depth 4 and 11
  // entries they are drawn again here, from 0 to 10.
  for (auto& s : fixture.samples) s = rnd.below(static_cast<std::uint32_t>(entries));
  for (int i = 0; i < entries; ++i) {
    fixture.palette.push_back({static_cast<std::uint8_t>(rnd.below(256)),
                               static_cast<std::uint8_t>(rnd.below(256)),
                               static_cast<std::uint8_t>(rnd.below(256))});
  }
  // Fewer alpha entries than colours: the entries after them are opaque.
  if (withAlpha) {
    for (int i = 0; i < std::max(1, entries - 1); ++i) {
      fixture.paletteAlpha.push_back(
          static_cast<std::uint8_t>(kAlpha8[static_cast<std::size_t>(i) % std::size(kAlpha8)]));
    }
  }
  return fixture;
}

// A transparent colour that the picture holds: the sample values of its first pixel.
PngFixture keyed(PngFixture fixture) {
  // Serves both as the number of key values and as the samples per pixel, so only Grey and Rgb
  // fixtures may be passed. For Grey the other two key values stay 0 and are not written.
  const int n = fixture.colour == PngColour::Grey ? 1 : 3;
  std::array<std::uint16_t, 3> key{};
  for (int i = 0; i < n; ++i)
    key[static_cast<std::size_t>(i)] = fixture.samples[static_cast<std::size_t>(i)];
  // A few more pixels of that colour, away from the first.
  const std::size_t pixels = fixture.samples.size() / static_cast<std::size_t>(n);
  // In a 9x5 picture these are pixels 5, 12, 19, 26, 33 and 40.
  for (std::size_t p = 5; p < pixels; p += 7) {
    for (int i = 0; i < n; ++i)
      fixture.samples[p * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)] =
          key[static_cast<std::size_t>(i)];
  }
  fixture.transparentColour = key;
  return fixture;
}

PngFixture interlaced(PngFixture fixture) {
  fixture.interlaced = true;
  return fixture;
}

// Shares its name with the row filter above; the argument types tell them apart. It only sets the
// flag, which scanlines acts on.
PngFixture filtered(PngFixture fixture) {
  fixture.filtered = true;
  return fixture;
}

// Gamma 1.0, the sRGB chromaticities, an sRGB intent and a colour profile of made-up bytes.
PngFixture withColourChunks(PngFixture fixture) {
  std::string gama;
  // PNG stores gamma and chromaticities as integers, 100000 times their value.
  put32(gama, 100000);
  std::string chrm;
  for (const std::uint32_t v : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u}) {
    put32(chrm, v);
  }
  // iCCP: a name, a NUL, the compression method 0, and a zlib stream of the profile's bytes.
  const std::string profile(132, '\x2a');
  // Replaces the whole list, so this and withSrgb do not add up. The NULs are appended as
  // characters because one inside a literal would end the string there. expectedRgba ignores these
  // chunks.
  fixture.extraChunks = {
      {"gAMA", gama},
      {"cHRM", chrm},
      {"iCCP", std::string("made-up profile") + '\0' + '\0' + zlibStored(profile)}};
  return fixture;
}

// The sRGB chunk (perceptual intent) and the gamma that goes with it, 1/2.2.
PngFixture withSrgb(PngFixture fixture) {
  std::string gama;
  put32(gama, 45455);
  fixture.extraChunks = {{"sRGB", std::string(1, '\0')}, {"gAMA", gama}};
  return fixture;
}

}  // namespace

std::vector<NamedPng> everyKindOfPng() {
  using C = PngColour;
  // The sizes matter. Nine columns leave rows of 1, 2 and 4-bit samples with a partly filled last
  // byte, five rows use each filter type once, and 11x9 gives all seven Adam7 passes some pixels.
  // Each entry has its own seed, so adding one does not change the others.
  std::vector<NamedPng> kinds = {
      {"grey 1-bit", random(9, 5, C::Grey, 1, 1)},
      {"grey 2-bit", random(9, 5, C::Grey, 2, 2)},
      {"grey 4-bit, filtered rows", filtered(random(9, 5, C::Grey, 4, 3))},
      {"grey 8-bit", random(9, 5, C::Grey, 8, 4)},
      {"grey 16-bit, filtered rows", filtered(random(9, 5, C::Grey, 16, 5))},
      {"grey 2-bit, a transparent grey", keyed(random(9, 5, C::Grey, 2, 6))},
      {"grey 8-bit, a transparent grey", keyed(random(9, 5, C::Grey, 8, 7))},
      {"grey 16-bit, a transparent grey", keyed(random(9, 5, C::Grey, 16, 8))},
      {"grey and alpha 8-bit, filtered rows", filtered(random(9, 5, C::GreyAlpha, 8, 9))},
      {"grey and alpha 16-bit", random(9, 5, C::GreyAlpha, 16, 10)},
      {"RGB 8-bit, filtered rows", filtered(random(9, 5, C::Rgb, 8, 11))},
      {"RGB 16-bit", random(9, 5, C::Rgb, 16, 12)},
      {"RGB 8-bit, a transparent colour", keyed(random(9, 5, C::Rgb, 8, 13))},
      {"RGB 16-bit, a transparent colour", keyed(random(9, 5, C::Rgb, 16, 14))},
      {"RGBA 8-bit", random(9, 5, C::Rgba, 8, 15)},
      {"RGBA 16-bit, filtered rows", filtered(random(9, 5, C::Rgba, 16, 16))},
      {"palette 1-bit", palette(9, 5, 1, 2, false, 17)},
      {"palette 2-bit", palette(9, 5, 2, 3, false, 18)},
      {"palette 4-bit with tRNS", palette(9, 5, 4, 11, true, 19)},
      {"palette 8-bit", palette(9, 5, 8, 200, false, 20)},
      {"palette 8-bit with tRNS, filtered rows", filtered(palette(9, 5, 8, 40, true, 21))},
      {"RGBA 8-bit interlaced, filtered rows", filtered(interlaced(random(11, 9, C::Rgba, 8, 22)))},
      {"RGBA 16-bit interlaced", interlaced(random(11, 9, C::Rgba, 16, 23))},
      {"grey 2-bit interlaced, filtered rows", filtered(interlaced(random(11, 9, C::Grey, 2, 24)))},
      {"grey and alpha 16-bit interlaced", interlaced(random(11, 9, C::GreyAlpha, 16, 25))},
      {"palette 4-bit with tRNS interlaced, filtered rows",
       filtered(interlaced(palette(11, 9, 4, 9, true, 26)))},
      {"RGB 16-bit interlaced, a transparent colour",
       interlaced(keyed(random(11, 9, C::Rgb, 16, 27)))},
      {"RGB 8-bit with gamma and a colour profile", withColourChunks(random(9, 5, C::Rgb, 8, 28))},
      {"RGBA 8-bit marked sRGB, with gamma", withSrgb(random(9, 5, C::Rgba, 8, 30))},
      {"RGBA 16-bit with gamma and a colour profile",
       withColourChunks(random(9, 5, C::Rgba, 16, 29))},
  };
  return kinds;
}

}  // namespace sv::test

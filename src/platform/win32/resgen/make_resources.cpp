// Draws the program's own pictures: the application icon (a small clock face at 16, 32 and 48
// pixels) and the four frames of the about box's animation (a pendulum clock whose second hand
// and pendulum move from frame to frame, 93 x 70 pixels in 256 colours).
//
//   make_resources DIR          writes sellvantorium.ico and about_frame0.bmp ... 3 into DIR
//   make_resources --check DIR  exits 1 when the files in DIR differ from what it would write
//
// The files are committed beside the resource script; the check keeps them and this drawing
// code from drifting apart.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/bmp.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Colour {
  float r = 0, g = 0, b = 0, a = 0;  // 0 to 1, straight alpha
};

Colour over(const Colour& top, const Colour& under) {
  const float a = top.a + under.a * (1 - top.a);
  if (a <= 0) return {};
  const auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

float fl(int v) {
  return static_cast<float>(v);
}

Colour rgb(int r, int g, int b) {
  return {fl(r) / 255, fl(g) / 255, fl(b) / 255, 1};
}

// --- Shapes, as coverage tests at one point ------------------------------------------------------

struct Point {
  float x, y;
};

bool inDisc(Point p, Point c, float radius) {
  const float dx = p.x - c.x, dy = p.y - c.y;
  return dx * dx + dy * dy <= radius * radius;
}

// A stroke from a to b with round ends.
bool inStroke(Point p, Point a, Point b, float halfWidth) {
  const float vx = b.x - a.x, vy = b.y - a.y;
  const float len2 = vx * vx + vy * vy;
  float t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return inDisc(p, {a.x + t * vx, a.y + t * vy}, halfWidth);
}

Point polar(Point centre, float radius, float turns) {
  // Turns clockwise from twelve o'clock, in screen coordinates (y grows downwards).
  const float angle = turns * 2 * std::numbers::pi_v<float>;
  return {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
}

// A scene is the colour at a point; a picture averages 4 x 4 samples per pixel.
using Scene = std::function<Colour(Point)>;

std::vector<Colour> render(int width, int height, const Scene& scene) {
  constexpr int kSamples = 4;
  std::vector<Colour> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Colour sum;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Colour c =
              scene({fl(x) + (fl(sx) + 0.5f) / kSamples, fl(y) + (fl(sy) + 0.5f) / kSamples});
          // Premultiplied while averaging, so transparent samples add no colour.
          sum.r += c.r * c.a, sum.g += c.g * c.a, sum.b += c.b * c.a, sum.a += c.a;
        }
      }
      const float n = fl(kSamples * kSamples);
      Colour& o = out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
      o.a = sum.a / n;
      if (sum.a > 0) o.r = sum.r / sum.a, o.g = sum.g / sum.a, o.b = sum.b / sum.a;
    }
  }
  return out;
}

// --- The clock face that both pictures share --------------------------------------------------

struct FaceStyle {
  Point centre;
  float radius;
  float ring;         // width of the rim
  float secondTurns;  // where the second hand points
  bool showTicks;
  bool showSecondHand;
};

const Colour kRim = rgb(0x1f, 0x3a, 0x93);
const Colour kDial = rgb(0xf6, 0xf4, 0xea);
const Colour kHand = rgb(0x20, 0x20, 0x28);
const Colour kSecond = rgb(0xd0, 0x20, 0x20);

// The face at 10:10, the hour of clocks in pictures; transparent outside the rim.
Colour clockFace(Point p, const FaceStyle& f) {
  if (!inDisc(p, f.centre, f.radius)) return {};
  if (!inDisc(p, f.centre, f.radius - f.ring)) return kRim;
  const float r = f.radius - f.ring;
  if (f.showSecondHand &&
      inStroke(p, polar(f.centre, r * 0.25f, f.secondTurns + 0.5f),
               polar(f.centre, r * 0.92f, f.secondTurns), std::max(0.5f, r * 0.035f))) {
    return kSecond;
  }
  if (inDisc(p, f.centre, std::max(1.0f, r * 0.09f))) return kHand;
  const float hourTurns = (10 + 10 / 60.0f) / 12.0f, minuteTurns = 10 / 60.0f;
  if (inStroke(p, f.centre, polar(f.centre, r * 0.5f, hourTurns), std::max(0.7f, r * 0.07f)) ||
      inStroke(p, f.centre, polar(f.centre, r * 0.8f, minuteTurns), std::max(0.55f, r * 0.05f))) {
    return kHand;
  }
  if (f.showTicks) {
    for (int i = 0; i < 12; ++i) {
      const float inner = i % 3 == 0 ? 0.74f : 0.83f;
      if (inStroke(p, polar(f.centre, r * inner, fl(i) / 12),
                   polar(f.centre, r * 0.93f, fl(i) / 12), std::max(0.5f, r * 0.035f))) {
        return kHand;
      }
    }
  }
  return kDial;
}

// --- The about box's frames ----------------------------------------------------------------------

constexpr int kFrameWidth = 93, kFrameHeight = 70;

Colour aboutFrame(Point p, int frame) {
  // A pale sky, darker towards the bottom.
  const float t = p.y / fl(kFrameHeight);
  Colour c{0.80f - 0.25f * t, 0.88f - 0.20f * t, 1.0f - 0.10f * t, 1};
  // The pendulum swings right, back, left, back over the four frames; it hangs from the
  // clock's centre behind the dial.
  const Point pivot{46.5f, 26};
  const float swing = 0.35f * std::sin(fl(frame) * std::numbers::pi_v<float> / 2);
  const Point bob{pivot.x + 37 * std::sin(swing), pivot.y + 37 * std::cos(swing)};
  if (inStroke(p, pivot, bob, 1.2f)) c = rgb(0x8a, 0x6a, 0x1a);
  if (inDisc(p, bob, 5.5f)) c = rgb(0xe0, 0xb0, 0x30);
  if (inDisc(p, bob, 3.0f)) c = rgb(0xf8, 0xe0, 0x80);
  // The face, its second hand a quarter turn further in every frame.
  const FaceStyle face{pivot, 23, 3.5f, fl(frame) / 4, true, true};
  return over(clockFace(p, face), c);
}

// The palette of the 8-bit frames: the 6 x 6 x 6 colour cube and 40 greys.
std::vector<sv::Pixel> framePalette() {
  std::vector<sv::Pixel> palette;
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        palette.push_back(sv::rgb(static_cast<std::uint8_t>(r * 51),
                                  static_cast<std::uint8_t>(g * 51),
                                  static_cast<std::uint8_t>(b * 51)));
      }
    }
  }
  for (int i = 0; i < 40; ++i) {
    const auto v = static_cast<std::uint8_t>(3 + i * 252 / 39);
    palette.push_back(sv::rgb(v, v, v));
  }
  return palette;
}

std::uint8_t channel(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

sv::Pixel nearest(const Colour& c, const std::vector<sv::Pixel>& palette) {
  const int r = channel(c.r), g = channel(c.g), b = channel(c.b);
  sv::Pixel best = palette.front();
  int bestDistance = 1 << 30;
  for (const sv::Pixel p : palette) {
    const int dr = r - sv::redOf(p), dg = g - sv::greenOf(p), db = b - sv::blueOf(p);
    // Weighted as the eye sees differences: green most, blue least.
    const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (d < bestDistance) bestDistance = d, best = p;
  }
  return best;
}

// Frame `frame` drawn `scale` times as large: the same scene, sampled finer.
Bytes aboutFrameBmp(int frame, int scale) {
  const auto palette = framePalette();
  const int width = kFrameWidth * scale, height = kFrameHeight * scale;
  const float s = fl(scale);
  const auto pixels = render(width, height, [frame, s](Point p) {
    return aboutFrame({p.x / s, p.y / s}, frame);
  });
  sv::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bitmap.set(x, y, nearest(pixels[static_cast<std::size_t>(y * width + x)], palette));
    }
  }
  return sv::encodeBmp8(bitmap, palette);
}

// --- The icon ------------------------------------------------------------------------------------

void put16(Bytes& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// One icon image: a 32-bit DIB with straight alpha, twice the height for the AND mask after it.
Bytes iconImage(int size) {
  const float s = static_cast<float>(size);
  // Small sizes get a thicker rim and no ticks, which would only blur; the icon has no second
  // hand, so the face reads as a clock at any size.
  const FaceStyle face{{s / 2, s / 2}, s / 2 - 0.5f, std::max(1.5f, s * 0.09f), 0,
                       size >= 32,     false};
  const auto pixels = render(size, size, [&](Point p) { return clockFace(p, face); });
  Bytes out;
  put32(out, 40);                                    // biSize
  put32(out, static_cast<std::uint32_t>(size));      // biWidth
  put32(out, static_cast<std::uint32_t>(2 * size));  // biHeight: colour rows and mask rows
  put16(out, 1);                                     // biPlanes
  put16(out, 32);                                    // biBitCount
  put32(out, 0);                                     // biCompression: BI_RGB
  const std::size_t maskStride = static_cast<std::size_t>((size + 31) / 32 * 4);
  put32(out,
        static_cast<std::uint32_t>(size * size * 4 + maskStride * static_cast<std::size_t>(size)));
  for (int i = 0; i < 4; ++i) put32(out, 0);  // resolution, colours used and important
  for (int y = size - 1; y >= 0; --y) {       // bottom-up
    for (int x = 0; x < size; ++x) {
      const Colour& c = pixels[static_cast<std::size_t>(y * size + x)];
      out.push_back(channel(c.b));
      out.push_back(channel(c.g));
      out.push_back(channel(c.r));
      out.push_back(channel(c.a));
    }
  }
  // The AND mask for systems that ignore alpha: set where the picture is mostly transparent.
  for (int y = size - 1; y >= 0; --y) {
    Bytes row(maskStride, 0);
    for (int x = 0; x < size; ++x) {
      if (pixels[static_cast<std::size_t>(y * size + x)].a < 0.5f) {
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

Bytes iconFile() {
  constexpr std::array<int, 3> kSizes{16, 32, 48};
  std::vector<Bytes> images;
  for (const int size : kSizes) images.push_back(iconImage(size));
  Bytes out;
  put16(out, 0);  // reserved
  put16(out, 1);  // type: icon
  put16(out, static_cast<unsigned>(kSizes.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * kSizes.size());
  for (std::size_t i = 0; i < kSizes.size(); ++i) {
    out.push_back(static_cast<std::uint8_t>(kSizes[i]));  // width
    out.push_back(static_cast<std::uint8_t>(kSizes[i]));  // height
    out.push_back(0);                                     // colours in a palette: none
    out.push_back(0);                                     // reserved
    put16(out, 1);                                        // planes
    put16(out, 32);                                       // bits per pixel
    put32(out, static_cast<std::uint32_t>(images[i].size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const Bytes& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

// --- Files ---------------------------------------------------------------------------------------

struct Output {
  std::string name;
  Bytes bytes;
};

std::vector<Output> outputs() {
  std::vector<Output> out{{"sellvantorium.ico", iconFile()}};
  for (int i = 0; i < 4; ++i)
    out.push_back({"about_frame" + std::to_string(i) + ".bmp", aboutFrameBmp(i, 1)});
  for (int i = 0; i < 4; ++i)
    out.push_back({"about_frame" + std::to_string(i) + "_2x.bmp", aboutFrameBmp(i, 2)});
  return out;
}

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: make_resources DIR | make_resources --check DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[argc - 1];
  int differing = 0;
  for (const Output& o : outputs()) {
    const std::filesystem::path path = dir / o.name;
    if (check) {
      if (readFile(path) != o.bytes) {
        std::fprintf(stderr, "%s differs from what make_resources draws\n", path.string().c_str());
        ++differing;
      }
      continue;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(o.bytes.data()),
               static_cast<std::streamsize>(o.bytes.size()));
    if (!file) {
      std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  if (check && differing == 0) std::printf("resources match their drawing code\n");
  return differing == 0 ? 0 : 1;
}

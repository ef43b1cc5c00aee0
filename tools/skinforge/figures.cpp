// The figures the recipes share: stroked ones, each digit as a few pen paths drawn at any size,
// and bold ones drawn by hand at 7 x 13 pixels.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "forge.h"

namespace sv::forge {
namespace {

// Paths live in a box one unit wide and two high, y downwards; the drawing maps the box onto the
// figure's box less half a stroke all round.
using Point = std::pair<double, double>;
using Path = std::vector<Point>;

// An elliptic arc from angle a0 to a1 (degrees; 0 points right, 90 down), as a polyline.
Path arc(double cx, double cy, double rx, double ry, double a0, double a1) {
  // 24 steps give 25 points, both ends included, so even a full turn bends by only 15 degrees at
  // each point.
  constexpr int kSteps = 24;
  Path p;
  for (int i = 0; i <= kSteps; ++i) {
    // The sweep runs straight from a0 to a1 with no wrapping, so an end past 360 carries on
    // clockwise on screen: 200 to 450 passes the top (270) and the right (360) and stops at the
    // bottom.
    const double a = (a0 + (a1 - a0) * i / kSteps) * std::numbers::pi / 180.0;
    p.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
  }
  return p;
}

// The last point of `a` and the first of `b` become neighbours, so the pen draws a straight line
// between them. Pieces that must not be linked have to stay separate paths.
Path joined(Path a, const Path& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A half turn about the centre of the box, (0.5, 1): (0, 1.45) becomes (1, 0.55). The order of the
// points is kept.
Path turned(const Path& p) {
  Path q;
  for (const auto& [u, v] : p) q.emplace_back(1.0 - u, 2.0 - v);
  return q;
}

std::vector<Path> pathsOf(int digit) {
  switch (digit) {
    case 0:
      // The join supplies the right side, from (1, 0.5) to (1, 1.5); the second path closes the
      // left side, which the two arcs leave open.
      return {joined(arc(0.5, 0.5, 0.5, 0.5, 180, 360), arc(0.5, 1.5, 0.5, 0.5, 0, 180)),
              {{0.0, 1.5}, {0.0, 0.5}}};
    case 1:
      return {{{0.2, 0.3}, {0.6, 0.0}, {0.6, 2.0}}};
    case 2:
      // 390 is 30 degrees past the right, so the bowl ends near (0.93, 0.75) and the join draws
      // the slanted stroke from there to the lower left corner.
      return {joined(arc(0.5, 0.5, 0.5, 0.5, 180, 390), {{0.0, 2.0}, {1.0, 2.0}})};
    case 3:
      // Both arcs pass through (0.5, 1), the first ending there and the second starting there, so
      // the bowls meet without a linking stroke.
      return {arc(0.5, 0.5, 0.46, 0.5, 200, 450), arc(0.5, 1.5, 0.5, 0.5, 270, 520)};
    case 4:
      return {{{0.8, 2.0}, {0.8, 0.0}, {0.0, 1.4}, {1.0, 1.4}}};
    case 5:
      return {joined({{1.0, 0.0}, {0.05, 0.0}, {0.0, 0.95}}, arc(0.5, 1.4, 0.5, 0.6, 215, 520))};
    case 6:
      // The stem leaves the bowl at its leftmost point, where the ellipse runs vertically, and
      // enters the top arc the same way, so neither meeting shows a corner.
      return {arc(0.5, 1.45, 0.5, 0.55, 0, 360),
              {{0.0, 1.45}, {0.0, 0.5}},
              arc(0.5, 0.5, 0.5, 0.5, 180, 300)};
    case 7:
      return {{{0.0, 0.0}, {1.0, 0.0}, {0.35, 2.0}}};
    case 8:
      return {arc(0.5, 0.5, 0.45, 0.5, 0, 360), arc(0.5, 1.45, 0.5, 0.55, 0, 360)};
    case 9: {
      std::vector<Path> paths;
      // The recursion is one level deep, and a change to the 6 changes the 9 with it.
      for (const Path& p : pathsOf(6)) paths.push_back(turned(p));
      return paths;
    }
    default:
      // With no paths to test, strokedFigure returns a blank coverage of the requested size.
      return {};
  }
}

}  // namespace

const Coverage& boldFigure(int digit) {
  // Built on the first call and kept until the program ends, so callers may hold the returned
  // reference. The position in the array is the digit, so the order of the entries matters.
  static const std::array<Coverage, 10> kFigures = {
      Coverage::fromRows({".-*#*-.", "-#####-", "*#...#*", "##...##", "##...##", "##...##",
                          "##...##", "##...##", "##...##", "##...##", "*#...#*", "-#####-",
                          ".-*#*-."}),
      Coverage::fromRows({"..-##..", ".*###..", "*#+##..", "+..##..", "...##..", "...##..",
                          "...##..", "...##..", "...##..", "...##..", "...##..", "...##..",
                          "...##.."}),
      Coverage::fromRows({".-*#*-.", "-#####-", "*#...#*", "+-...##", ".....##", "....*#+",
                          "...*#*.", "..*#*..", ".*#*...", "*#*....", "##.....", "#######",
                          "#######"}),
      Coverage::fromRows({".-*#*-.", "-#####-", "*#...#*", "+-...##", "....-#*", "..####.",
                          "..####-", "....-#*", ".....##", "+-...##", "*#...#*", "-#####-",
                          ".-*#*-."}),
      Coverage::fromRows({"....##.", "...*##.", "...###.", "..*###.", "..#*##.", ".*#.##.",
                          ".#*.##.", "*#..##.", "#######", "#######", "....##.", "....##.",
                          "....##."}),
      Coverage::fromRows({"#######", "#######", "##.....", "##.....", "##-*#*-", "#######",
                          "*-..-#*", ".....##", ".....##", "+-...##", "*#...#*", "-#####-",
                          ".-*#*-."}),
      Coverage::fromRows({".-*#*-.", "-#####-", "*#...#*", "##...-+", "##.....", "##-*#*-",
                          "#######", "##...#*", "##...##", "##...##", "*#...#*", "-#####-",
                          ".-*#*-."}),
      Coverage::fromRows({"#######", "#######", ".....##", "....*#*", "....##.", "...*#*.",
                          "...##..", "..*#*..", "..##...", "..##...", ".*#*...", ".##....",
                          ".##...."}),
      Coverage::fromRows({".-*#*-.", "-#####-", "*#...#*", "##...##", "*#...#*", "-#####-",
                          "-#####-", "*#...#*", "##...##", "##...##", "*#...#*", "-#####-",
                          ".-*#*-."}),
      Coverage::fromRows({".-*#*-.", "-#####-", "*#...#*", "##...##", "##...##", "*#...##",
                          "#######", "-*#*-##", ".....##", "+-...##", "*#...#*", "-#####-",
                          ".-*#*-."}),
  };
  // Out-of-range digits give the nearest figure, -1 the 0 and 12 the 9, whereas strokedFigure
  // leaves them blank.
  return kFigures[static_cast<std::size_t>(std::clamp(digit, 0, 9))];
}

Coverage strokedFigure(int digit, int width, int height, double stroke) {
  std::vector<Path> paths = pathsOf(digit);
  const double half = stroke / 2.0;
  for (Path& p : paths) {
    for (auto& [u, v] : p) {
      // The centre line stays half a stroke inside the box. With width 10 and stroke 2, u = 0 maps
      // to 1 and u = 1 to 9, so the ink reaches exactly 0 and 10. The stroke must be thinner than
      // both sides, or the figure collapses.
      u = half + u * (width - stroke);
      v = half + v / 2.0 * (height - stroke);
    }
  }
  Coverage c(width, height);
  // Capturing `paths` by reference is enough because add() has finished with the function before
  // it returns.
  c.add([&paths, half](double x, double y) {
    for (const Path& p : paths) {
      for (std::size_t i = 1; i < p.size(); ++i) {
        // Testing the distance to each segment rounds the pen's ends and corners, and overlapping
        // segments count once.
        if (distanceToSegment(x, y, p[i - 1].first, p[i - 1].second, p[i].first, p[i].second) <=
            half) {
          return true;
        }
      }
    }
    return false;
  });
  return c;
}

}  // namespace sv::forge

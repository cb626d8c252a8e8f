/*
 * Works in fractions of full ink and rounds to bytes last; InkCodes, BlackPosition and InkAmounts
 * must agree on one ink order per set, since callers pick black out by position.
 */
#include "tools/house_data/color_model.h"

#include <algorithm>
#include <cmath>

namespace house_data {
namespace {

constexpr double kInkLimit = 2.6;

uint8_t Byte(double amount) {
  return static_cast<uint8_t>(std::lround(std::clamp(amount, 0.0, 1.0) * 255.0));
}

struct Split {
  double light, dark;
};
// Both branches give light 1 and dark 0 at a = 0.5, so the hand-over has no jump.
Split LightDark(double a) { return a <= 0.5 ? Split{2 * a, 0.0} : Split{2 - 2 * a, 2 * a - 1}; }

}  // namespace

std::vector<uint8_t> InkCodes(HouseInks inks) {
  if (inks == HouseInks::kFour) return {1, 2, 3, 0};  // cyan, magenta, yellow, black
  // cyan, light cyan, magenta, light magenta, yellow, black, light black, code 11
  return {1, 4, 2, 5, 3, 0, 7, 11};
}

uint32_t BlackPosition(HouseInks inks) { return inks == HouseInks::kFour ? 3 : 5; }

std::vector<uint8_t> InkAmounts(HouseInks inks, uint8_t r, uint8_t g, uint8_t b) {
  double c = 1 - r / 255.0, m = 1 - g / 255.0, y = 1 - b / 255.0;
  const double k = std::min({c, m, y});
  c -= k;
  m -= k;
  y -= k;
  const double total = c + m + y + k;
  const double scale = total > kInkLimit ? kInkLimit / total : 1.0;
  c *= scale;
  m *= scale;
  y *= scale;
  const double black = k * scale;
  if (inks == HouseInks::kFour) return {Byte(c), Byte(m), Byte(y), Byte(black)};
  const Split cs = LightDark(c), ms = LightDark(m), ks = LightDark(black);
  // Dark precedes light, as in InkCodes. Gray 51 has k = 0.8: black 153, light black 102, the rest
  // 0.
  return {Byte(cs.dark), Byte(cs.light), Byte(ms.dark), Byte(ms.light), Byte(y), Byte(ks.dark), Byte(ks.light), 0};
}

std::vector<uint8_t> NodePositions() {
  std::vector<uint8_t> p;
  for (int i = 0; i < 16; ++i) p.push_back(static_cast<uint8_t>(16 * i));
  // Added apart because 16 * 16 = 256 would wrap to 0 in a byte.
  p.push_back(255);
  return p;
}

}  // namespace house_data

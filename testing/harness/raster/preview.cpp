#include "testing/harness/raster/preview.h"

#include <algorithm>
#include <string>

namespace raster {
namespace {

struct Ink {
  float absorb[3];  // share of red, green and blue light a large dot takes
};

// By printed plane: black, cyan, magenta, yellow, light cyan, light magenta,
// grey and a fourth chromatic ink (orange), as the colour codes name them.
constexpr Ink kInks[8] = {
    {{0.9f, 0.9f, 0.9f}}, {{0.85f, 0.1f, 0.0f}}, {{0.05f, 0.8f, 0.1f}}, {{0.0f, 0.05f, 0.85f}},
    {{0.4f, 0.05f, 0.0f}}, {{0.0f, 0.4f, 0.05f}}, {{0.45f, 0.45f, 0.45f}}, {{0.0f, 0.45f, 0.85f}},
};

// The share of a full dot's ink a dot code holds.
float InkShare(int32_t bitsPerDot, int32_t code) {
  if (bitsPerDot == 1) return code != 0 ? 1.0f : 0.0f;
  constexpr float kTwoBit[4] = {0.0f, 0.25f, 0.5f, 1.0f};
  return code >= 0 && code < 4 ? kTwoBit[code] : 1.0f;
}

}  // namespace

std::vector<uint8_t> PreviewPpm(const RasterPage& page) {
  int32_t minLine = 0;
  int32_t maxLine = 0;
  int32_t maxX = 0;
  bool any = false;
  for (const Dot& d : page.dots) {
    const int32_t line = std::get<1>(d);
    minLine = any ? std::min(minLine, line) : line;
    maxLine = any ? std::max(maxLine, line) : line;
    maxX = std::max(maxX, std::get<2>(d));
    any = true;
  }
  const int32_t width = any ? maxX + 1 : 1;
  const int32_t height = any ? maxLine - minLine + 1 : 1;
  std::vector<float> light(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 1.0f);
  for (const Dot& d : page.dots) {
    const int32_t plane = std::get<0>(d);
    const int32_t x = std::get<2>(d);
    if (plane < 0 || plane >= 8 || x < 0) continue;
    const float share = InkShare(page.bitsPerDot, std::get<3>(d));
    float* px = &light[(static_cast<size_t>(std::get<1>(d) - minLine) * static_cast<size_t>(width) +
                        static_cast<size_t>(x)) * 3];
    for (int c = 0; c < 3; ++c) px[c] *= 1.0f - kInks[plane].absorb[c] * share;
  }
  const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<uint8_t> out(header.begin(), header.end());
  out.reserve(out.size() + light.size());
  for (float v : light) out.push_back(static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f));
  return out;
}

}  // namespace raster

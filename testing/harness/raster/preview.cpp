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

int32_t CeilDiv(int32_t a, int32_t b) { return (a + b - 1) / b; }

constexpr int32_t kPlanes = 8;

// The share of a full dot's ink a dot code holds, in quarters.
uint16_t InkQuarters(int bitsPerDot, int code) {
  if (bitsPerDot == 1) return code != 0 ? 4 : 0;
  constexpr uint16_t kTwoBit[4] = {0, 1, 2, 4};
  return kTwoBit[code];
}

}  // namespace

PreviewPainter::PreviewPainter(int32_t firstLine, int32_t lines, int32_t width, PreviewScale scale)
    : firstLine_(firstLine),
      lines_(std::max(lines, 1)),
      width_(std::max(width, 1)),
      scale_{std::max(scale.across, 1), std::max(scale.down, 1)},
      columns_(CeilDiv(width_, scale_.across)),
      cells_(scale_.across * scale_.down) {
  quarters_.assign(static_cast<size_t>(CeilDiv(lines_, scale_.down)) * static_cast<size_t>(columns_) * kPlanes, 0);
}

void PreviewPainter::Dot(int plane, int32_t line, int32_t x, int code, int bitsPerDot) {
  minLine_ = any_ ? std::min(minLine_, line) : line;
  maxLine_ = any_ ? std::max(maxLine_, line) : line;
  maxX_ = any_ ? std::max(maxX_, x) : std::max(x, 0);
  any_ = true;
  const int32_t row = line - firstLine_;
  if (plane < 0 || plane >= kPlanes || code < 0 || code > 3 || x < 0 || x >= width_ || row < 0 || row >= lines_) {
    ++outside_;
    return;
  }
  uint16_t& q = quarters_[(static_cast<size_t>(row / scale_.down) * static_cast<size_t>(columns_) +
                           static_cast<size_t>(x / scale_.across)) * kPlanes + static_cast<size_t>(plane)];
  // A plane's dot lands on a cell once; the sum stays within 4 a cell.
  q = static_cast<uint16_t>(std::min<int32_t>(q + InkQuarters(bitsPerDot, code), 65535));
}

void PreviewPainter::Row(const RasterRow& row) {
  ForEachDot(row, [&](int32_t x, int code) { Dot(row.plane, row.line, x, code, row.bitsPerDot); });
}

int32_t PreviewPainter::RowOf(int32_t line) const {
  return std::clamp(line - firstLine_, 0, lines_ - 1) / scale_.down;
}

std::vector<uint8_t> PreviewPainter::Ppm() const {
  // The part that carries dots, in picture pixels.
  if (!any_) return Picture(0, 0, 0);
  return Picture(RowOf(minLine_), RowOf(maxLine_), std::min(maxX_, width_ - 1) / scale_.across);
}

std::vector<uint8_t> PreviewPainter::PagePpm(int32_t pageLines) const {
  const int32_t first = any_ ? std::min(minLine_, 0) : 0;
  const int32_t last = any_ ? std::max(maxLine_, pageLines - 1) : pageLines - 1;
  return Picture(RowOf(first), RowOf(last), columns_ - 1);
}

std::vector<uint8_t> PreviewPainter::Picture(int32_t top, int32_t bottom, int32_t right) const {
  const int32_t width = right + 1;
  const int32_t height = bottom - top + 1;
  const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<uint8_t> out(header.size() + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  std::copy(header.begin(), header.end(), out.begin());
  // Each plane's share of light let through by the quarters its cells hold,
  // worked out once per picture rather than per pixel (a large page's
  // picture has millions of pixels, eight planes each): every count from a
  // full cover on lets none of the ink's light more through.
  const float perQuarter = 1.0f / (4.0f * static_cast<float>(cells_));
  const size_t counts = static_cast<size_t>(4 * cells_) + 2;
  std::vector<float> through(kPlanes * counts * 3);
  for (int p = 0; p < kPlanes; ++p) {
    for (size_t q = 0; q < counts; ++q) {
      for (int c = 0; c < 3; ++c) {
        through[(static_cast<size_t>(p) * counts + q) * 3 + static_cast<size_t>(c)] =
            1.0f - kInks[p].absorb[c] * std::min(static_cast<float>(q) * perQuarter, 1.0f);
      }
    }
  }
  uint8_t* pixel = out.data() + header.size();
  for (int32_t y = top; y <= bottom; ++y) {
    const uint16_t* line = &quarters_[static_cast<size_t>(y) * static_cast<size_t>(columns_) * kPlanes];
    for (int32_t x = 0; x < width; ++x) {
      const uint16_t* q = line + static_cast<size_t>(x) * kPlanes;
      float light[3] = {1.0f, 1.0f, 1.0f};
      for (int p = 0; p < kPlanes; ++p) {
        if (q[p] == 0) continue;
        const float* share = &through[(static_cast<size_t>(p) * counts + std::min<size_t>(q[p], counts - 1)) * 3];
        for (int c = 0; c < 3; ++c) light[c] *= share[c];
      }
      for (int c = 0; c < 3; ++c) *pixel++ = static_cast<uint8_t>(std::clamp(light[c], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  }
  return out;
}

PreviewScale ChoosePreviewScale(int32_t width, int32_t lines, int32_t maxSide, int32_t dpiAcross, int32_t dpiDown) {
  dpiAcross = std::max(dpiAcross, 1);
  dpiDown = std::max(dpiDown, 1);
  // Dots per square pixel each way before any scaling down (rounded: the
  // print modes' resolutions are whole multiples of each other).
  const int32_t baseAcross = std::max((dpiAcross + dpiDown / 2) / dpiDown, 1);
  const int32_t baseDown = std::max((dpiDown + dpiAcross / 2) / dpiAcross, 1);
  const int32_t longest = std::max(std::max(CeilDiv(std::max(width, 1), baseAcross), CeilDiv(std::max(lines, 1), baseDown)), 1);
  const int32_t factor = maxSide < 1 ? 1 : std::max(CeilDiv(longest, maxSide), 1);
  return {baseAcross * factor, baseDown * factor};
}

std::vector<uint8_t> PreviewPpm(const RasterPage& page) {
  int32_t minLine = 0;
  int32_t maxLine = 0;
  int32_t maxX = 0;
  bool any = false;
  for (const raster::Dot& d : page.dots) {
    const int32_t line = std::get<1>(d);
    minLine = any ? std::min(minLine, line) : line;
    maxLine = any ? std::max(maxLine, line) : line;
    maxX = std::max(maxX, std::get<2>(d));
    any = true;
  }
  PreviewPainter painter(minLine, maxLine - minLine + 1, maxX + 1);
  for (const raster::Dot& d : page.dots) painter.Dot(std::get<0>(d), std::get<1>(d), std::get<2>(d), std::get<3>(d), page.bitsPerDot);
  return painter.Ppm();
}

}  // namespace raster

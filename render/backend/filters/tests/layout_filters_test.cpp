/*
 * Runs the layout filters over short lines and compares whole buffers, so bytes that should stay
 * put are checked along with those that change. A table row holds a maker, an input line and the
 * expected line and plane; the test adds guards, builds a fresh filter and applies it once. Two
 * further tests cover a null line and one-byte pixels, where the filters must leave memory as it
 * was.
 */
#include "render/backend/filters/layout_filters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace chromel {
namespace {

using Bytes = std::vector<uint8_t>;
// Differs from the pixel values in the rows, so a write past the pixels shows up as a changed
// guard.
constexpr uint8_t kGuard = 0xA5;

struct LayoutCase {
  const char* name;
  // A maker, not a filter, so different classes and strengths fit one table and each filter is
  // built when its row runs.
  std::function<std::unique_ptr<CorrectionFilter>()> make;
  Bytes line;      // the pixels; the test appends guard bytes after them
  uint32_t count;
  Bytes expected;  // the whole line afterwards, guards included
  Bytes plane;     // expected fourth-byte plane (empty: no plane passed)
};

// F needs a constructor that takes the strength alone. The lambda copies the strength, so it stays
// valid after this call returns.
template <typename F>
std::function<std::unique_ptr<CorrectionFilter>()> Make(int32_t strength) {
  return [strength] { return std::make_unique<F>(strength); };
}

// The base filter also needs the colour type, which sets the pixel step: 3 bytes for type 2, 4 for
// types 3 and 7.
std::function<std::unique_ptr<CorrectionFilter>()> Plain(int32_t strength, int32_t colourType) {
  return [strength, colourType] { return std::make_unique<CorrectionFilter>(strength, colourType); };
}

Bytes WithGuards(Bytes bytes, size_t guards = 4) {
  bytes.insert(bytes.end(), guards, kGuard);
  return bytes;
}

TEST(LayoutFilters, LineTable) {
  // The grey and fourth-byte filters pack one byte per pixel at the front, then write an end byte
  // at index count. Three 3-byte pixels give 0, 255, 21 and then 255 at index 3, while the bytes
  // from index 4 on keep their old values. With a count of 0 the end byte lands on byte 0.
  const LayoutCase rows[] = {
      {"plain, strength 0: untouched", Plain(0, 2), {200, 100, 100}, 1, WithGuards({200, 100, 100}), {}},
      {"plain, kernel 1 on 3-byte pixels", Plain(1, 2), {200, 100, 100, 200, 100, 100}, 2,
       WithGuards({197, 96, 109, 197, 96, 109}), {}},
      {"plain, kernel 1 steps by 4 for type 3", Plain(1, 3), {200, 100, 100, 77, 200, 100, 100, 55}, 2,
       WithGuards({197, 96, 109, 77, 197, 96, 109, 55}), {}},
      {"plain, kernel 2 steps by 4 for type 7", Plain(2, 7), {200, 100, 100, 9}, 1,
       WithGuards({197, 98, 104, 9}), {}},
      {"plain, kernel 1 for unknown type 5: untouched", Plain(1, 5), {200, 100, 100}, 1,
       WithGuards({200, 100, 100}), {}},
      {"swap", Make<SwapFilter>(0), {1, 2, 3, 4, 5, 6}, 2, WithGuards({3, 2, 1, 6, 5, 4}), {}},
      {"swap after kernel 1", Make<SwapFilter>(1), {200, 100, 100}, 1, WithGuards({109, 96, 197}), {}},
      {"swap of count 0 writes nothing", Make<SwapFilter>(0), {1, 2, 3}, 0, WithGuards({1, 2, 3}), {}},
      {"grey from three: black, white, (10,20,30)", Make<GreyFromThreeFilter>(0),
       {0, 0, 0, 255, 255, 255, 10, 20, 30}, 3, WithGuards({0, 255, 21, 255, 255, 255, 10, 20, 30}), {}},
      {"grey from three weighs byte 2 most", Make<GreyFromThreeFilter>(0), {0, 0, 100, 100, 0, 0}, 2,
       WithGuards({30, 11, 255, 100, 0, 0}), {}},
      {"grey from three of count 0 writes the end byte", Make<GreyFromThreeFilter>(0), {7, 7, 7}, 0,
       WithGuards({255, 7, 7}), {}},
      {"grey from four, with plane", Make<GreyFromFourFilter>(0),
       {10, 20, 30, 7, 0, 0, 0, 9, 255, 255, 255, 0, 255, 255, 254, 3}, 4,
       WithGuards({18, 0, 255, 254, 255, 0, 0, 9, 255, 255, 255, 0, 255, 255, 254, 3}), {7, 9, 0, 3}},
      {"grey from four, no plane", Make<GreyFromFourFilter>(0), {10, 20, 30, 7}, 1,
       WithGuards({18, 255, 30, 7}), {}},
      {"byte rotate", Make<ByteRotateFilter>(0), {1, 2, 3, 4, 5, 6, 7, 8}, 2,
       WithGuards({4, 1, 2, 3, 8, 5, 6, 7}), {}},
      {"byte rotate after kernel 1", Make<ByteRotateFilter>(1), {200, 100, 100, 77}, 1,
       WithGuards({77, 197, 96, 109}), {}},
      {"fourth byte", Make<FourthByteFilter>(0), {1, 2, 3, 4, 5, 6, 7, 8}, 2, WithGuards({4, 8, 0, 4, 5, 6, 7, 8}),
       {}},
      {"fourth byte of count 0 writes the end byte", Make<FourthByteFilter>(0), {1, 2, 3, 4}, 0,
       WithGuards({0, 2, 3, 4}), {}},
  };
  for (const LayoutCase& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes line = WithGuards(row.line);
    Bytes plane(row.plane.size() + 2, kGuard);
    auto filter = row.make();
    filter->Apply(line.data(), row.count, row.plane.empty() ? nullptr : plane.data());
    EXPECT_EQ(line, row.expected);
    if (!row.plane.empty()) {
      EXPECT_EQ(plane, WithGuards(row.plane, 2));
    }
  }
}

// A null line used to be written through (the end byte of a count of 0);
// every filter now leaves it alone, and the plane with it.
TEST(LayoutFilters, NullLineIsSkipped) {
  const std::function<std::unique_ptr<CorrectionFilter>()> makers[] = {
      Plain(1, 2), Plain(2, 7), Make<SwapFilter>(1), Make<GreyFromThreeFilter>(2), Make<GreyFromFourFilter>(1),
      Make<ByteRotateFilter>(2), Make<FourthByteFilter>(1),
  };
  for (const auto& make : makers) {
    Bytes plane(4, kGuard);
    auto filter = make();
    // A count of 0 would reach only the end byte, a count of 3 the pixels and the plane as well.
    filter->Apply(nullptr, 0, plane.data());
    filter->Apply(nullptr, 3, plane.data());
    EXPECT_EQ(plane, Bytes(4, kGuard));
  }
}

// One-byte lines hold no colour pixels: a strength used to run the kernel
// over 3-byte pixels past the line's end. The line sits in a block of
// exactly its size, so the sanitizer sees any read beyond it.
TEST(LayoutFilters, StrengthOnOneByteLinesTouchesNothing) {
  for (int32_t strength : {1, 2}) {
    SCOPED_TRACE(strength);
    // Read as 3-byte pixels, a count of 5 would span 15 bytes. Kernel 1 would change the first
    // three to 197, 96, 109, so even a run that stopped early fails the comparison.
    const Bytes before = {200, 100, 100, 30, 255};
    auto line = std::make_unique<uint8_t[]>(before.size());
    std::copy(before.begin(), before.end(), line.get());
    CorrectionFilter filter(strength, 0);
    filter.Apply(line.get(), static_cast<uint32_t>(before.size()), nullptr);
    EXPECT_EQ(Bytes(line.get(), line.get() + before.size()), before);
  }
}

}  // namespace
}  // namespace chromel

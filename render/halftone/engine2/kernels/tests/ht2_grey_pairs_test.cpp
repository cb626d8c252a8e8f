// The grey line's whole pairs: the vector steps give the portable entries
// for every colour, the fourth byte is never read into a grey, and no byte
// past the pairs is read.
#include "render/halftone/engine2/kernels/ht2_grey_pairs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/halftone/engine2/kernels/ht2_frame.h"

namespace {

using dithra::GreyOf;
using dithra::GreyPairs;
using dithra::GreyPairsPortable;
using dithra::PackGreys;

TEST(GreyPairs, EveryColourAsThePortableEntries) {
  // Line 0 walks every (g, b) of one r, line 1 the same colours from the
  // other end with r turned round, each with a fourth byte that varies.
  constexpr int32_t kPixels = 256 * 256;
  std::vector<uint8_t> line0(4 * kPixels), line1(4 * kPixels);
  std::vector<uint32_t> fast(kPixels / 2), plain(kPixels / 2);
  for (int32_t r = 0; r < 256; ++r) {
    for (int32_t i = 0; i < kPixels; ++i) {
      const int32_t j = kPixels - 1 - i;
      uint8_t* p0 = &line0[4 * static_cast<size_t>(i)];
      uint8_t* p1 = &line1[4 * static_cast<size_t>(i)];
      p0[0] = static_cast<uint8_t>(r);
      p0[1] = static_cast<uint8_t>(i >> 8);
      p0[2] = static_cast<uint8_t>(i);
      p0[3] = static_cast<uint8_t>(i * 7 + r);
      p1[0] = static_cast<uint8_t>(255 - r);
      p1[1] = static_cast<uint8_t>(j >> 8);
      p1[2] = static_cast<uint8_t>(j);
      p1[3] = static_cast<uint8_t>(255 - i);
    }
    GreyPairs(line0.data(), line1.data(), kPixels / 2, fast.data());
    GreyPairsPortable(line0.data(), line1.data(), kPixels / 2, plain.data());
    ASSERT_EQ(fast, plain) << "r " << r;
  }
}

TEST(GreyPairs, EntriesPackBothLinesInOrder) {
  const uint8_t line0[16] = {200, 100, 50, 9, 255, 255, 255, 255, 0, 0, 0, 0, 10, 20, 30, 40};
  const uint8_t line1[16] = {1, 2, 3, 4, 90, 80, 70, 60, 255, 0, 0, 0, 0, 255, 0, 0};
  uint32_t out[2];
  GreyPairs(line0, line1, 2, out);
  EXPECT_EQ(out[0], PackGreys((30 * 200 + 59 * 100 + 11 * 50) / 100, 255, (30 * 1 + 59 * 2 + 11 * 3) / 100,
                              (30 * 90 + 59 * 80 + 11 * 70) / 100));
  EXPECT_EQ(out[1], PackGreys(0, (30 * 10 + 59 * 20 + 11 * 30) / 100, 76, 150));
}

TEST(GreyPairs, EveryCountReadsOnlyItsPairs) {
  // Each count's lines are exactly 8 * pairs bytes long, so that a read past
  // them is caught by the sanitizers; the entry after the last stays as it was.
  for (int32_t pairs = 0; pairs <= 13; ++pairs) {
    SCOPED_TRACE(pairs);
    std::vector<uint8_t> line0(8 * static_cast<size_t>(pairs)), line1(line0.size());
    for (size_t i = 0; i < line0.size(); ++i) {
      line0[i] = static_cast<uint8_t>(37 * i + 11);
      line1[i] = static_cast<uint8_t>(91 * i + 5);
    }
    std::vector<uint32_t> out(static_cast<size_t>(pairs) + 1, 0xDEADBEEFu);
    GreyPairs(line0.data(), line1.data(), pairs, out.data());
    for (int32_t p = 0; p < pairs; ++p) {
      const uint8_t* a = &line0[8 * static_cast<size_t>(p)];
      const uint8_t* b = &line1[8 * static_cast<size_t>(p)];
      EXPECT_EQ(out[static_cast<size_t>(p)], PackGreys(GreyOf(a), GreyOf(a + 4), GreyOf(b), GreyOf(b + 4))) << p;
    }
    EXPECT_EQ(out.back(), 0xDEADBEEFu);
  }
}

}  // namespace

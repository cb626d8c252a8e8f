// The packer's exact bytes. It scans rows a word at a time through bit maps;
// whatever the scan, the blocks must be the ones the packing rules give when
// followed byte by byte, for every threshold, every row length around the
// word and block edges, and every output buffer size.
#include "render/passes/kernels/run_length.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <vector>

#include "render/passes/kernels/run_maps.h"

namespace {

using weftrun::CompressRunLength;
using weftrun::kPackFailed;
using weftrun::PackBitsWorstCase;

// The rules as plainly as they read: a run of at least |threshold| equal
// bytes (at most 128) is a repeat block; otherwise a literal block takes the
// threshold's count of bytes when it is positive, else the short run, then
// whole runs until one long enough for a repeat, and stops at 127 bytes
// (splitting a run); fewer bytes left than the threshold go out as they are.
std::vector<uint8_t> PackPlainly(const std::vector<uint8_t>& row, int8_t threshold) {
  const size_t t = static_cast<size_t>(std::abs(static_cast<int>(threshold)));
  const size_t size = row.size();
  auto runAt = [&](size_t p) {
    size_t n = 1;
    while (n < 128 && p + n < size && row[p + n] == row[p]) ++n;
    return n;
  };
  std::vector<uint8_t> out;
  auto literal = [&](size_t from, size_t count) {
    out.push_back(static_cast<uint8_t>(count - 1));
    out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(from),
               row.begin() + static_cast<std::ptrdiff_t>(from + count));
  };
  size_t pos = 0;
  while (pos < size) {
    if (size - pos < t) {
      literal(pos, size - pos);
      break;
    }
    const size_t run = runAt(pos);
    if (run >= t) {
      out.push_back(static_cast<uint8_t>(1 - static_cast<int>(run)));
      out.push_back(row[pos]);
      pos += run;
      continue;
    }
    size_t count = threshold > 0 ? t : run;
    while (pos + count < size) {
      const size_t next = runAt(pos + count);
      if (next >= t) break;
      count += next;
      if (count >= 128) {
        count = 127;
        break;
      }
    }
    literal(pos, count);
    pos += count;
  }
  return out;
}

// Rows of each texture the scan treats differently: blank stretches, dots in
// short runs, noise, alternation, runs across the 128-byte block limit, and
// runs just at and around each threshold.
std::vector<uint8_t> MakeRow(std::mt19937& random, int texture, size_t size) {
  std::vector<uint8_t> row(size);
  for (size_t i = 0; i < size; ++i) {
    switch (texture) {
      case 0:
        row[i] = random() % 3 ? 0 : static_cast<uint8_t>(random());
        break;
      case 1:
        row[i] = static_cast<uint8_t>(random() % 2);
        break;
      case 2:
        row[i] = static_cast<uint8_t>(random());
        break;
      case 3:
        row[i] = i && random() % 8 ? row[i - 1] : static_cast<uint8_t>(random() % 3);
        break;
      case 4:
        row[i] = i && random() % 90 ? row[i - 1] : static_cast<uint8_t>(random() % 2);
        break;
      default:
        row[i] = (i / (1 + random() % 12)) % 2 ? 0x55 : 0x00;
        break;
    }
  }
  return row;
}

TEST(RunLengthExact, MatchesThePlainRulesForEveryThreshold) {
  std::mt19937 random(41);
  std::vector<std::vector<uint8_t>> rows;
  for (size_t size = 0; size <= 200; ++size) rows.push_back(MakeRow(random, static_cast<int>(size % 6), size));
  for (int texture = 0; texture < 6; ++texture) {
    for (size_t size : {255u, 256u, 257u, 1000u, 2880u}) rows.push_back(MakeRow(random, texture, size));
  }
  rows.push_back(std::vector<uint8_t>(700, 0));
  for (const std::vector<uint8_t>& row : rows) {
    std::vector<uint8_t> out(PackBitsWorstCase(row.size()));
    for (int threshold = -128; threshold <= 127; ++threshold) {
      SCOPED_TRACE(testing::Message() << "threshold " << threshold << ", " << row.size() << " bytes");
      const std::vector<uint8_t> expected = PackPlainly(row, static_cast<int8_t>(threshold));
      const size_t n =
          CompressRunLength(row.data(), row.size(), out.data(), out.size(), static_cast<int8_t>(threshold));
      ASSERT_EQ(n, expected.size());
      ASSERT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
      ASSERT_EQ(CompressRunLength(row.data(), row.size(), nullptr, 0, static_cast<int8_t>(threshold)), n);
    }
  }
}

// The output holds exactly the packed bytes, or one fewer: the first fits
// and nothing past it is touched, the second is refused.
TEST(RunLengthExact, WritesNothingPastTheCapacity) {
  std::mt19937 random(43);
  for (int texture = 0; texture < 6; ++texture) {
    for (size_t size : {1u, 9u, 64u, 130u, 2880u}) {
      const std::vector<uint8_t> row = MakeRow(random, texture, size);
      for (int8_t threshold : {-3, 0, 2, 5, -128}) {
        SCOPED_TRACE(testing::Message() << "texture " << texture << ", threshold " << static_cast<int>(threshold)
                                        << ", " << size << " bytes");
        const std::vector<uint8_t> expected = PackPlainly(row, threshold);
        const size_t guard = 256;
        for (size_t capacity : {expected.size(), expected.size() - 1}) {
          std::vector<uint8_t> out(expected.size() + guard, 0xEE);
          const size_t n = CompressRunLength(row.data(), row.size(), out.data(), capacity, threshold);
          if (capacity == expected.size()) {
            ASSERT_EQ(n, expected.size());
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
          } else {
            EXPECT_EQ(n, kPackFailed);
          }
          EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(capacity), out.end(),
                                  [](uint8_t b) { return b == 0xEE; }));
        }
      }
    }
  }
}

// The lowest-bit finder the scan uses, and its portable form where the
// compiler's own is taken: both over every bit with every pattern above it.
class LowestBitTest : public testing::TestWithParam<size_t (*)(uint64_t)> {};

TEST_P(LowestBitTest, EveryBitWithAnythingAbove) {
  std::mt19937_64 random(47);
  for (unsigned k = 0; k < 64; ++k) {
    SCOPED_TRACE(testing::Message() << "bit " << k);
    const uint64_t bit = uint64_t{1} << k;
    EXPECT_EQ(GetParam()(bit), k);
    EXPECT_EQ(GetParam()(~uint64_t{0} << k), k);
    for (int n = 0; n < 20; ++n) EXPECT_EQ(GetParam()((random() << k) | bit), k);
  }
}

INSTANTIATE_TEST_SUITE_P(Finders, LowestBitTest,
                         testing::Values(&weftrun::run_maps_detail::LowestBit,
                                         &weftrun::run_maps_detail::LowestBitPortable));

// The equal-neighbour bits of 65 bytes, by the vector compare where the
// target has one and by the portable word trick: each against the byte-wise
// comparison, over rows where the equal pairs sit at every bit and at the
// edges of each compare's piece, and where bytes differ only in their high
// or low bit.
class RepeatsTest : public testing::TestWithParam<uint64_t (*)(const uint8_t*)> {};

TEST_P(RepeatsTest, MatchesTheByteWiseComparison) {
  std::mt19937 random(53);
  auto check = [&](const std::vector<uint8_t>& bytes) {
    uint64_t expected = 0;
    for (unsigned k = 0; k < 64; ++k) expected |= static_cast<uint64_t>(bytes[k] == bytes[k + 1]) << k;
    ASSERT_EQ(GetParam()(bytes.data()), expected);
  };
  std::vector<uint8_t> bytes(65);
  for (unsigned k = 0; k < 64; ++k) {
    SCOPED_TRACE(testing::Message() << "pair at byte " << k);
    for (unsigned i = 0; i < 65; ++i) bytes[i] = static_cast<uint8_t>(i * 2 + 1);
    bytes[k + 1] = bytes[k];
    check(bytes);
    for (uint8_t flip : {0x01, 0x80}) {
      for (unsigned i = 0; i < 65; ++i) bytes[i] = static_cast<uint8_t>(0x5A ^ (i == k + 1 ? flip : 0));
      check(bytes);
    }
  }
  for (int n = 0; n < 2000; ++n) {
    const uint32_t values = 1 + random() % 4;
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random() % values * 0x81);
    check(bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Finders, RepeatsTest,
                         testing::Values(&weftrun::run_maps_detail::Repeats,
                                         &weftrun::run_maps_detail::RepeatsPortable));

}  // namespace

// The ink curve block read once more for its three dot sizes: the field
// rules of each form, and the work area's release failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/platform/global_memory.h"
#include "render/halftone/calibration/level_ranks.h"
#include "render/halftone/support/result_codes.h"
#include "testing/fixtures/ink_curves/ink_curve_block_builder.h"

namespace dithra {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Split(uint32_t entry, uint32_t dot) { return (entry * 7 + dot * 100) & 0xFFF; }

fixtures::CurveGroupSpec ThreeDots() {
  fixtures::CurveGroupSpec g;
  g.dotLevels = {10, 20, 30};
  g.value = Split;
  return g;
}

void PutU16(Bytes& b, size_t at, uint16_t v) { common::StoreU16LE(&b.at(at + 1) - 1, v); }
void PutU32(Bytes& b, size_t at, uint32_t v) { common::StoreU32LE(&b.at(at + 3) - 3, v); }

Bytes V3(std::function<void(Bytes&)> change = {}) {
  Bytes b = fixtures::InkCurvesV3(256, 16, 4, 0, ThreeDots());
  if (change) change(b);
  return b;
}
// One slot of ink code 5; its group record follows the slot at 56.
constexpr size_t kGroupAt = 56;
Bytes V4(std::function<void(Bytes&)> change = {}) {
  Bytes b = fixtures::InkCurvesV4(512, 16, 8, 1, {{5, 0}}, {ThreeDots()}, 1);
  if (change) change(b);
  return b;
}

TEST(ReadDotSizeLevels, FieldRulesOfEachForm) {
  struct Row {
    const char* name;
    Bytes block;
    uint32_t code;
  } rows[] = {
      {"version 3, shift 4", V3(), kOk},
      {"version 3, shift 5", V3([](Bytes& b) { PutU16(b, 22, 5); }), kBadData},
      {"version 3, total size below 42 + the values", V3([](Bytes& b) { PutU32(b, 0, 42 + 256 * 6 - 1); }),
       kBadData},
      {"version 3, total size of exactly 42 + the values", V3([](Bytes& b) { PutU32(b, 0, 42 + 256 * 6); }), kOk},
      {"version 0, total size below 42 + the values",
       [] {
         Bytes b = fixtures::InkCurvesV0(256, ThreeDots());
         PutU32(b, 0, 42 + 256 * 3 - 1);
         return b;
       }(),
       kBadData},
      {"version 0, two dot sizes",
       [] {
         Bytes b = fixtures::InkCurvesV0(256, ThreeDots());
         PutU16(b, 16, 2);
         return b;
       }(),
       kBadData},
      {"version 4, shift 8, range mode 1", V4(), kOk},
      {"version 4, shift 0, range mode 0", V4([](Bytes& b) { PutU16(b, 22, 0), PutU16(b, 24, 0); }), kOk},
      {"version 4, shift 9", V4([](Bytes& b) { PutU16(b, 22, 9); }), kBadData},
      {"version 4, shift -1", V4([](Bytes& b) { PutU16(b, 22, 0xFFFF); }), kBadData},
      {"version 4, range mode 2", V4([](Bytes& b) { PutU16(b, 24, 2); }), kBadData},
      {"version 4, total size 111", V4([](Bytes& b) { PutU32(b, 0, 111); }), kBadData},
      {"version 4, 8-bit values", V4([](Bytes& b) { PutU16(b, 20, 8); }), kBadData},
      // The group's own dot count is no field of this reading: three planes
      // are read whatever it says.
      {"version 4, a group of two dot sizes", V4([](Bytes& b) { PutU16(b, kGroupAt + 8, 2); }), kOk},
      {"version 4, a negative group offset", V4([](Bytes& b) { PutU32(b, 49, 0x80000000u); }), kBadData},
      {"version 4, the planes cut off", V4([](Bytes& b) { b.resize(b.size() - 1); }), kBadData},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto levels = std::make_unique<DotSizeLevels>();
    EXPECT_EQ(ReadDotSizeLevels(row.block.data(), row.block.size(), *levels), row.code);
    if (row.code != kOk) continue;
    // 512 entries keep entry 0 and every second one after it.
    const uint32_t step = row.block[8] == 4 ? 2 : 1;
    for (uint32_t k : {0u, 1u, 100u, 255u}) {
      for (uint32_t d = 0; d < 3; ++d) EXPECT_EQ(levels->split[k][d], Split(k * step, d)) << k << " " << d;
    }
    EXPECT_EQ(levels->dotLevels[2], 30u);
  }
}

// The weighing sizes its terms by the largest weight and rank difference; a
// weight of the text read as negative, on ranks below their reference, is
// not measured by that and must not run the sum past 64 bits.
TEST(LoadLevelRanks, AWeighedSumBeyond64BitsIsNoRank) {
  fixtures::CurveGroupSpec full;
  full.dotLevels = {65535, 65535, 65535};
  full.value = [](uint32_t, uint32_t) { return 0xFFFFu; };
  const Bytes block = fixtures::InkCurvesV3(256, 16, 4, 0, full);
  struct Row {
    const char* name;
    int32_t weights[3];
    uint32_t code;
  } rows[] = {
      {"weights of 100", {100, 100, 100}, kOk},
      {"a weight of -2^31", {INT32_MIN, 1, 1}, kBadData},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto cal = std::make_unique<RankCalibration>();
    cal->mode = kRankSmbrate;
    cal->measured.count = cal->reference.count = 1;
    for (int c = 0; c < 3; ++c) {
      cal->measured.rows[c][0] = 0;
      cal->reference.rows[c][0] = 255;  // each difference + 50 is -205
      cal->channelWeights[c] = row.weights[c];
    }
    cal->rankUpper = 255;
    EXPECT_EQ(LoadLevelRanks(*cal, block.data(), block.size()), row.code);
  }
}

TEST(LoadLevelRanks, AWorkAreaThatCannotBeReleasedIsAllOnes) {
  const Bytes block = V3();
  struct Row {
    const char* name;
    int common::FailPointMemory::*point;
  } rows[] = {{"unlock", &common::FailPointMemory::failUnlock}, {"free", &common::FailPointMemory::failFree}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto cal = std::make_unique<RankCalibration>();
    cal->mode = kRankDual;
    cal->measured.count = 1;
    cal->measured.rows[0][0] = cal->measured.rows[1][0] = cal->measured.rows[2][0] = 50;
    common::FailPointMemory memory;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    memory.*row.point = 1;
    EXPECT_EQ(LoadLevelRanks(*cal, block.data(), block.size()), 0xFFFFFFFFu);
  }
}

}  // namespace
}  // namespace dithra

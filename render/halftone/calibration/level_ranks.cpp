#include "render/halftone/calibration/level_ranks.h"

#include <algorithm>
#include <cstring>

#include "render/halftone/support/block_fields.h"
#include "render/halftone/inks/read_ink_curves.h"
#include "render/halftone/support/memory.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint32_t kDotSizes = 3;
constexpr uint32_t kNominal = 50;

int32_t Bits(int64_t x) {
  int32_t n = 0;
  for (; x > 0; x >>= 1) ++n;
  return n;
}

// The group the rank modes read: version 4's first slot with an ink code
// other than 0 (the last slot when all are 0); the single group otherwise.
const DotSplitGroup* RankGroup(const InkCurveSet& set, uint32_t version, uint32_t slotEntries) {
  if (version != 4) return &set.groups[0];
  const uint32_t n = std::min<uint32_t>(slotEntries, kInkSlotCount);
  if (n == 0) return nullptr;
  uint32_t chosen = n - 1;
  for (uint32_t i = 0; i < n; ++i) {
    if (set.slots[i].code != 0) {
      chosen = i;
      break;
    }
  }
  const int32_t g = set.slots[chosen].group;
  return g >= 0 && g < set.groupCount ? &set.groups[g] : nullptr;
}

}  // namespace

uint32_t ReadDotSizeLevels(const uint8_t* data, size_t size, DotSizeLevels& out) {
  const BlockFields b(data, size);
  uint32_t version = 0, bits = 0, slotEntries = 0;
  if (!b.Has(4, 4) || std::memcmp(b.At(4), kInkCurveMagic, 4) != 0 || !b.U32(8, version)) return kBadData;
  if (version != 0 && version != 3 && version != 4) return kBadData;
  if (version != 0 && (!b.U16(20, bits) || bits != 16)) return kBadData;
  if (version == 4 && (!b.U16(34, slotEntries) || slotEntries < 1)) return kBadData;

  MemBlock block = nullptr;
  void* address = nullptr;
  uint32_t code = HtMemAllocLocked(sizeof(InkCurveSet), 1, &block, &address);
  if (code != kOk) return code;
  auto* set = static_cast<InkCurveSet*>(address);
  code = ReadInkCurves(set, data, size) == kOk ? kOk : kBadData;
  const DotSplitGroup* group = code == kOk ? RankGroup(*set, version, slotEntries) : nullptr;
  if (code == kOk && (!group || group->dotCount != static_cast<int32_t>(kDotSizes))) code = kBadData;
  if (code == kOk) {
    for (uint32_t k = 0; k < 256; ++k) {
      for (uint32_t d = 0; d < kDotSizes; ++d) out.split[k][d] = group->split[k][d];
    }
    for (uint32_t d = 0; d < kDotSizes; ++d) out.dotLevels[d] = group->dotLevels[d];
  }
  const uint32_t released = HtMemRelease(block);
  return code != kOk ? code : released;
}

uint32_t BlendLevelRanks(RankCalibration& cal, const DotSizeLevels& levels) {
  const uint32_t inks = std::min(cal.measured.count, kRankInks);
  for (uint32_t i = 0; i < inks; ++i) {
    cal.levelRanks[i][0] = cal.measured.rows[0][i];
    for (uint32_t k = 1; k < 256; ++k) {
      uint64_t sum = 0, weight = 0;
      for (uint32_t c = 0; c < kDotSizes; ++c) {
        const uint64_t amount = uint64_t{levels.split[k][c]} * levels.dotLevels[c];
        sum += cal.measured.rows[c][i] * amount;
        weight += amount;
      }
      if (weight == 0) return kBadData;
      cal.levelRanks[i][k] = static_cast<uint8_t>(sum / weight);
    }
  }
  return kOk;
}

uint32_t WeighLevelRanks(RankCalibration& cal, const DotSizeLevels& levels, int64_t lo, int64_t hi) {
  const uint32_t inks = std::min(cal.reference.count, kRankInks);
  const int64_t maxW = *std::max_element(levels.dotLevels, levels.dotLevels + kDotSizes);
  const int64_t maxWeight = *std::max_element(cal.channelWeights, cal.channelWeights + kDotSizes);
  for (uint32_t k = 0; k < 256; ++k) {
    const uint32_t* e = levels.split[k];
    const int64_t maxE = *std::max_element(e, e + kDotSizes);
    const int32_t s1 = std::max(0, Bits(maxW) + Bits(maxE) - 32);
    int64_t x[kDotSizes];
    for (uint32_t c = 0; c < kDotSizes; ++c) x[c] = (int64_t{e[c]} >> s1) * levels.dotLevels[c];
    for (uint32_t i = 0; i < inks; ++i) {
      int64_t d[kDotSizes];
      for (uint32_t c = 0; c < kDotSizes; ++c) {
        d[c] = int64_t{cal.measured.rows[c][i]} - cal.reference.rows[c][i] + kNominal;  // d + 50
      }
      int64_t rank = d[0];
      if (x[0] + x[1] + x[2] != 0) {
        const int32_t s2 = std::max(0, Bits(*std::max_element(d, d + kDotSizes)) +
                                           std::min(32, Bits(maxW) + Bits(maxE)) + Bits(maxWeight) - 29);
        int64_t y[kDotSizes], sum = 0, weight = 0;
        for (uint32_t c = 0; c < kDotSizes; ++c) {
          y[c] = x[c] >> s2;
          sum += y[c] * cal.channelWeights[c] * d[c];
          weight += y[c];
        }
        if (weight == 0) return kBadData;
        rank = (sum / weight + 50) / 100;
      }
      cal.levelRanks[i][k] = static_cast<uint8_t>(rank < lo ? lo : std::min(rank, hi));
    }
  }
  return kOk;
}

uint32_t LoadLevelRanks(RankCalibration& cal, const uint8_t* data, size_t size) {
  MemBlock block = nullptr;
  void* address = nullptr;
  uint32_t code = HtMemAllocLocked(sizeof(DotSizeLevels), 1, &block, &address);
  if (code != kOk) return code;
  auto* levels = static_cast<DotSizeLevels*>(address);
  code = ReadDotSizeLevels(data, size, *levels);
  if (code == kOk) {
    const int64_t lo = int64_t{cal.idLowest} + cal.rankLower;
    const int64_t hi = int64_t{cal.idLowest} + cal.rankUpper;
    switch (cal.mode) {
      case kRankDual: code = BlendLevelRanks(cal, *levels); break;
      case kRankSmbrate2:
      case kRankSmbrate: code = WeighLevelRanks(cal, *levels, lo, hi); break;
      default: code = kBadData; break;
    }
  }
  const uint32_t released = HtMemRelease(block);
  return code != kOk ? code : released;
}

}  // namespace dithra

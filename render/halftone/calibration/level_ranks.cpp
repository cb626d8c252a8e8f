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

int32_t Bits(int64_t x) {
  int32_t n = 0;
  for (; x > 0; x >>= 1) ++n;
  return n;
}

// The stored entry that gives level k: 512 entries keep entry 0 and every
// second one after it.
uint32_t EntryOf(uint32_t level, uint32_t entries) { return entries == 512 ? 2 * level : level; }

bool EntriesOk(int32_t entries) { return entries == 256 || entries == 512; }

// Versions 0 and 3: three dot sizes, the values level-major from offset 32
// (one byte each in version 0, u16 in version 3), the dot levels 4 bytes
// after them.
uint32_t ReadFirstLayout(const BlockFields& b, uint32_t version, DotSizeLevels& out) {
  if (!b.Has(0, 32)) return kBadData;
  const uint32_t total = b.LoadU32LE(0);
  const int32_t entries = b.LoadI16LE(18);
  if (b.LoadU16LE(16) != kDotSizes || !EntriesOk(entries)) return kBadData;
  if (version == 3 && (b.LoadU16LE(20) != 16 || b.LoadI16LE(22) > 4)) return kBadData;
  const uint32_t width = version == 3 ? 2 : 1;
  const uint64_t valueBytes = uint64_t{static_cast<uint32_t>(entries)} * kDotSizes * width;
  const uint64_t levelsAt = 32 + valueBytes + 4;
  if (total < 42 + valueBytes || !b.Has(levelsAt, 2 * kDotSizes)) return kBadData;
  for (uint32_t k = 0; k < 256; ++k) {
    const uint64_t at = 32 + uint64_t{EntryOf(k, static_cast<uint32_t>(entries))} * kDotSizes * width;
    for (uint32_t d = 0; d < kDotSizes; ++d) {
      out.split[k][d] = width == 2 ? b.LoadU16LE(at + 2 * d) : b.LoadU8(at + d);
    }
  }
  for (uint32_t d = 0; d < kDotSizes; ++d) out.dotLevels[d] = b.LoadU16LE(levelsAt + 2 * d);
  return kOk;
}

// Version 4: the group record of the first slot entry with an ink code
// other than 0 (the last entry when all are 0); its dot levels at +32, +36
// and +40, its split values as three planes of u16 from +96.
uint32_t ReadSecondLayout(const BlockFields& b, DotSizeLevels& out) {
  if (!b.Has(0, 48)) return kBadData;
  const int32_t entries = b.LoadI16LE(18);
  const int32_t shift = b.LoadI16LE(22);
  const int32_t rangeMode = b.LoadI16LE(24);
  const int32_t slotEntries = b.LoadI16LE(34);
  if (b.LoadU32LE(0) < 112 || !EntriesOk(entries) || b.LoadI16LE(20) != 16 || shift < 0 || shift > 8 ||
      (rangeMode != 0 && rangeMode != 1) || slotEntries < 1) {
    return kBadData;
  }
  int64_t group = -1;
  for (int32_t i = 0; i < slotEntries; ++i) {
    const uint64_t slot = 48 + 8 * uint64_t{static_cast<uint32_t>(i)};
    if (!b.Has(slot, 5)) return kBadData;
    const int32_t offset = static_cast<int32_t>(b.LoadU32LE(slot + 1));
    if (offset < 0) return kBadData;
    group = offset;
    if (b.LoadU8(slot) != 0) break;
  }
  const uint64_t o = static_cast<uint64_t>(group);
  const uint64_t plane = uint64_t{static_cast<uint32_t>(entries)} * 2;
  if (!b.Has(o + 32, 10) || !b.Has(o + 96, kDotSizes * plane)) return kBadData;
  for (uint32_t d = 0; d < kDotSizes; ++d) out.dotLevels[d] = b.LoadU16LE(o + 32 + 4 * d);
  for (uint32_t k = 0; k < 256; ++k) {
    for (uint32_t d = 0; d < kDotSizes; ++d) {
      out.split[k][d] = b.LoadU16LE(o + 96 + d * plane + 2 * uint64_t{EntryOf(k, static_cast<uint32_t>(entries))});
    }
  }
  return kOk;
}

}  // namespace

uint32_t ReadDotSizeLevels(const uint8_t* data, size_t size, DotSizeLevels& out) {
  const BlockFields b(data, size);
  uint32_t version = 0;
  if (!b.Has(4, 4) || std::memcmp(b.At(4), kInkCurveMagic, 4) != 0 || !b.U32(8, version)) return kBadData;
  if (version == 0 || version == 3) return ReadFirstLayout(b, version, out);
  if (version == 4) return ReadSecondLayout(b, out);
  return kBadData;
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
        d[c] = int64_t{cal.measured.rows[c][i]} - cal.reference.rows[c][i] + int64_t{kNominalRank};  // d + 50
      }
      int64_t rank = d[0];
      if (x[0] + x[1] + x[2] != 0) {
        const int32_t s2 = std::max(0, Bits(*std::max_element(d, d + kDotSizes)) +
                                           std::min(32, Bits(maxW) + Bits(maxE)) + Bits(maxWeight) - 29);
        int64_t y[kDotSizes], sum = 0, weight = 0;
        for (uint32_t c = 0; c < kDotSizes; ++c) {
          y[c] = x[c] >> s2;
          // The shifts size the terms by the largest weight and rank
          // difference; the text's weights may be negative (and ranks below
          // their reference), which they do not measure. y times a weight
          // fits 64 bits; a term or sum that does not is no rank.
          int64_t term = 0;
          if (__builtin_mul_overflow(y[c] * cal.channelWeights[c], d[c], &term) ||
              __builtin_add_overflow(sum, term, &sum)) {
            return kBadData;
          }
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
  // A work area that cannot be released is reported as the one failure the
  // caller cannot mistake for a data error.
  const uint32_t released = HtMemRelease(block);
  if (code != kOk) return code;
  return released == kOk ? kOk : kRefused;
}

}  // namespace dithra

/*
 * Fills the level record for one pixel column, and puts caller-owned bits back into the first byte
 * of the output words. The level side picks a zone by column, then either copies one set of levels
 * or mixes two through BlendBlockEntries. The merge side works on output words alone and reads no
 * levels. Each has one routine that takes the plane count, which the exported 4 and 8 variants
 * fix; results go only to the caller's arrays.
 */
#include "render/halftone/engine1/kernels/lead_in.h"

#include "render/halftone/engine1/kernels/line_window.h"

namespace dithra {
namespace {

void ZoneDotValues(const HtEngine1Work& w, int32_t planes, int32_t x, const LineWindow& clipped,
                   const InkRecord& inks, int32_t bandSet, LevelRecord* out) {
  const ZoneRecord* z = clipped.zone;
  auto copy = [&](int32_t set) {
    if (planes == 8) {
      CopyDotLevels8(inks, w.dotLevels, set, out);
    } else {
      CopyDotLevels4(inks, w.dotLevels, set, out);
    }
  };
  auto blend = [&](int32_t zone, int32_t setA, int32_t setB) {
    const int32_t t = ZoneBlendStep(w, zone, x);
    const int32_t weights[2] = {32 - t, t};
    for (int32_t s = 0; s < planes; ++s) {
      // The output slot follows the table, not the plane, so planes that share a table write the
      // same twelve values and the last one stays.
      const int32_t table = kPlaneLevelTable[s];
      const int32_t entries[4] = {inks.pixel[0][s], inks.pixel[1][s], inks.pixel[2][s], inks.pixel[3][s]};
      int32_t values[12];
      BlendBlockEntries(entries, weights, setA, setB, w.dotLevels[table], values);
      for (int32_t i = 0; i < 12; ++i) out->v[12 * table + i] = static_cast<uint32_t>(values[i]);
    }
  };
  // The tests run in order and look only at zone ends, so an empty zone is passed over.
  if (x < z[0].end) {
    copy(0);
  } else if (x < z[1].end) {
    blend(1, 0, bandSet);
  } else if (x < z[2].end) {
    copy(bandSet);
  } else if (x < z[3].end) {
    // The sets swap places here because t weighs the second one: this ramp leads back to set 0.
    blend(3, bandSet, 0);
  } else if (x < z[4].end) {
    copy(0);
  }
}

void MergeLeading(int32_t planes, uint8_t* const* out, int32_t k, const int32_t* shift, uint32_t lineCount,
                  uint32_t* words) {
  uint32_t mask = 0;
  // With k = 2 and shifts 6 and 4 the mask is 0xF0; k = 0 keeps nothing.
  for (int32_t j = 0; j < k && j < 4; ++j) mask |= 3u << shift[j];
  const uint32_t lines = lineCount < 2 ? lineCount : 2;
  for (uint32_t l = 0; l < lines; ++l) {
    for (int32_t s = 0; s < planes; ++s) {
      uint32_t& word = words[2 * s + l];
      word = (out[2 * s + l][0] & mask) | (word & ~mask);
    }
  }
  for (int32_t i = 0; i < 2 * kPlaneCount; ++i) words[i] &= 0xFFu;
}

}  // namespace

void BlendBlockEntries(const int32_t entries[4], const int32_t weights[2], int32_t setA, int32_t setB,
                       const DotLevelTable& table, int32_t out[12]) {
  for (int32_t i = 0; i < 4; ++i) {
    // The mask bounds the index, but leaves valid entries unchanged only while kDotLevelEntries is
    // a power of two.
    const uint32_t e = static_cast<uint32_t>(entries[i]) & (kDotLevelEntries - 1);
    const DotLevelEntry& a = table.set[setA][e];
    const DotLevelEntry& b = table.set[setB][e];
    for (int32_t k = 0; k < 3; ++k) {
      // Weights 24 and 8 turn values 100 and 200 into 4000 / 32 = 125.
      out[3 * i + k] = (static_cast<int32_t>(a.value[k]) * weights[0] + static_cast<int32_t>(b.value[k]) * weights[1]) / 32;
    }
  }
}

void ZoneDotValues4(const HtEngine1Work& w, int32_t x, const LineWindow& clipped, const InkRecord& inks,
                    int32_t bandSet, LevelRecord* out) {
  ZoneDotValues(w, 4, x, clipped, inks, bandSet, out);
}

void ZoneDotValues8(const HtEngine1Work& w, int32_t x, const LineWindow& clipped, const InkRecord& inks,
                    int32_t bandSet, LevelRecord* out) {
  ZoneDotValues(w, 8, x, clipped, inks, bandSet, out);
}

void MergeLeadingPixels4(uint8_t* const planes[2 * kPlaneCount], int32_t k, const int32_t* shift,
                         uint32_t lineCount, uint32_t words[2 * kPlaneCount]) {
  MergeLeading(4, planes, k, shift, lineCount, words);
}

void MergeLeadingPixels8(uint8_t* const planes[2 * kPlaneCount], int32_t k, const int32_t* shift,
                         uint32_t lineCount, uint32_t words[2 * kPlaneCount]) {
  MergeLeading(8, planes, k, shift, lineCount, words);
}

}  // namespace dithra

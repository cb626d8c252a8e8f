/*
 * Finishes a loaded separation by changing its record in place. FinishLutChain first scales the
 * tables by the density item, then zeroes one ink plane if a flag item asks for it, and last
 * samples the ink table into the black ramp. The ramp must come last because it has to show the
 * scaled and cleared ink values. Whenever the black index is valid, it replaces the ramp that the
 * density step scaled.
 */
#include "render/halftone/separation/chain_end.h"

#include "render/halftone/color_tables/black_curve.h"
#include "render/halftone/support/memory.h"
#include "render/halftone/support/param_list.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint32_t kNoValue = 0xFFFFFFFFu;

// Fixed-point product with 1024 as 1.0, rounded to nearest and capped. For v = 200, d = 1536 gives
// 300, which a cap of 255 cuts to 255. The product is 64 bits wide because d can be any 32-bit
// value.
uint32_t Scaled(uint32_t v, uint32_t d, uint32_t cap) {
  const uint64_t scaled = (uint64_t{v} * d + 512) >> 10;
  return static_cast<uint32_t>(scaled < cap ? scaled : cap);
}

struct DensityWork {
  uint32_t map[256];
};

}  // namespace

// Takes the curve's end before its start, while BlackCurveValue takes the start first. A curve
// value of 0 or below returns before map is written.
uint32_t BuildDensityMap(uint32_t d, int32_t e, int32_t s, uint32_t map[256]) {
  int64_t inverse[256];
  for (int32_t i = 0; i < 256; ++i) {
    const int64_t limit = BlackCurveValue(i, s, e);
    if (limit <= 0) return kBadData;
    // Rounded i * 255 / limit: a curve value of 128 at i = 64 gives (16320 + 64) / 128 = 128.
    inverse[i] = (int64_t{i} * 255 + limit / 2) / limit;
  }
  for (int32_t i = 0; i < 256; ++i) {
    // Where the inverse equals its index, d = 512 turns i = 200 into a target of 100 and so
    // map[200] = 100. With d = 1536 the target is 300, which no entry reaches, and the result is
    // 255.
    const int64_t target = (inverse[i] * d + 512) >> 10;
    uint32_t j = 0;
    while (j < 256 && inverse[j] < target) ++j;
    map[i] = j < 256 ? j : 255;
  }
  return kOk;
}

uint32_t ScaleDensity(HtParamRecord& r, uint32_t d, uint32_t encMode) {
  if (encMode != 0 && encMode != 1) return kBadData;
  if (r.blackEnd <= 0 || r.blackStart <= 0) return kBadData;
  MemBlock block = nullptr;
  void* address = nullptr;
  uint32_t code = HtMemAllocLocked(sizeof(DensityWork), 0, &block, &address);
  if (code != kOk) return code;
  uint32_t* map = static_cast<DensityWork*>(address)->map;
  // Built before any table is touched, so a bad curve leaves the record as it was.
  code = BuildDensityMap(d, r.blackEnd, r.blackStart, map);
  if (code == kOk) {
    for (uint8_t& v : r.blackRamp) v = static_cast<uint8_t>(map[v]);
    const uint64_t bytes = uint64_t{static_cast<uint32_t>(r.gridR)} * static_cast<uint32_t>(r.gridG) *
                           static_cast<uint32_t>(r.gridB) * static_cast<uint32_t>(r.gridW) * r.inkCount;
    if (r.inkTable) {
      for (uint64_t i = 0; i < bytes; ++i) r.inkTable[i] = static_cast<uint8_t>(Scaled(r.inkTable[i], d, 255));
    }
    if (r.extraGray && r.extraGray->values) {
      const ExtraGrayTable& e = *r.extraGray;
      // The cap follows the encoding of the values; the 0 for other encodings is never used, since
      // they are rejected below.
      const uint32_t cap = e.encoding == 1 ? 255 : e.encoding == 0 ? 4079 : 0;
      if (e.encoding > 1) {
        code = kBadData;
      } else {
        const uint64_t count = uint64_t{e.count} * e.channels;
        for (uint64_t i = 0; i < count; ++i) e.values[i] = static_cast<uint16_t>(Scaled(e.values[i], d, cap));
      }
    }
  }
  // Reached on success and failure alike once the block exists; an earlier error takes precedence
  // over the release code.
  uint32_t released = HtMemRelease(block);
  return code != kOk ? code : released;
}

uint32_t ApplyDensity(LutSeparation& s) {
  HtParamRecord& r = *s.record;
  if (r.tableKind == 0) return kBadData;
  uint32_t encMode = r.encoding[0];
  if (encMode == kNoValue) encMode = r.tableKind == 1 ? 1 : 0;
  const void* item = FindParamItem(&s.sep, kDensityItemId);
  if (!item) return kOk;
  const uint32_t d = *static_cast<const uint32_t*>(item);
  // More than a shortcut: at 1024 the map would still move an entry down to the first index with
  // the same inverse value, so returning here keeps the ramp exact.
  if (d == kUnitDensity) return kOk;
  return ScaleDensity(r, d, encMode);
}

void ClearInkCode10(HtParamRecord& r) {
  int32_t p = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(kMaxInks); ++i) {
    if (r.inkCodes[i] == 10) {
      p = i;
      break;
    }
  }
  // A match at or beyond inkCount is no plane of the table. Passing this test also proves that
  // inkCount, the step of the loop below, is not 0.
  if (p < 0 || static_cast<uint32_t>(p) >= r.inkCount || !r.inkTable) return;
  const uint64_t bytes = uint64_t{static_cast<uint32_t>(r.gridR)} * static_cast<uint32_t>(r.gridG) *
                         static_cast<uint32_t>(r.gridB) * static_cast<uint32_t>(r.gridW) * r.inkCount;
  // Inks are interleaved per grid node: with p = 3 and four inks this clears bytes 3, 7, 11 and so
  // on.
  for (uint64_t i = static_cast<uint32_t>(p); i < bytes; i += r.inkCount) r.inkTable[i] = 0;
  if (r.extraGray && r.extraGray->values && r.extraGray->channels > 0) {
    const ExtraGrayTable& e = *r.extraGray;
    const uint64_t count = uint64_t{e.count} * e.channels;
    for (uint64_t i = static_cast<uint32_t>(p); i < count; i += e.channels) e.values[i] = 0;
  }
}

uint32_t BuildBlackRamp(LutSeparation& s, InkGridSteps& inkGrid) {
  HtParamRecord& r = *s.record;
  // Without a valid black plane the ramp keeps its present values, and this is no error.
  if (s.blackIndex < 0 || static_cast<uint32_t>(s.blackIndex) >= r.inkCount) return kOk;
  uint8_t out[256 * kMaxInks];
  if (r.gridW == 1) {
    const uint32_t stride = s.pixelStride > 0 ? static_cast<uint32_t>(s.pixelStride) : 4;
    uint8_t pixels[256 * 4] = {};
    for (uint32_t v = 0; v < 256; ++v) {
      uint8_t* p = pixels + v * stride;
      // Gray pixels in the caller's layout, so the stride and offsets must already be final. The
      // stride may not exceed 4, the size pixels allows for.
      p[s.offsetR] = p[s.offsetG] = p[s.offsetB] = static_cast<uint8_t>(v);
    }
    uint32_t code = inkGrid.InterpolateInkGrid(s, 256, pixels, out);
    if (code != kOk) return code;
    for (uint32_t v = 0; v < 256; ++v) {
      uint8_t black = out[v * r.inkCount + s.blackIndex];
      // For table kind 0 only the last entry may be 255, so full black at v = 250 becomes 254.
      if (r.tableKind == 0 && black == 255 && v < 255) black = 254;
      r.blackRamp[v] = black;
    }
    return kOk;
  }
  for (int32_t t = 0; t < 256; ++t) {
    uint32_t code = inkGrid.InterpolateInkGrid4(r, 0, 0, 0, t, out);
    if (code != kOk) return code;
    // The fourth axis runs against the ramp: t = 0 fills entry 255 and t = 255 fills entry 0.
    r.blackRamp[255 - t] = out[s.blackIndex];
  }
  return kOk;
}

uint32_t FinishLutChain(LutSeparation& s, InkGridSteps& inkGrid) {
  uint32_t code = ApplyDensity(s);
  if (code != kOk) return code;
  const void* flag = FindParamItem(&s.sep, kSepFlagItemId);
  if (flag && *static_cast<const uint8_t*>(flag) == 1) ClearInkCode10(*s.record);
  return BuildBlackRamp(s, inkGrid);
}

}  // namespace dithra

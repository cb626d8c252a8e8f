#include "render/halftone/adjust/color_adjust.h"

#include <cstring>

#include "common/byte_reader.h"
#include "common/file_item_data.h"
#include "common/numeric.h"
#include "render/halftone/adjust/tone_curve.h"
#include "render/halftone/support/param_list.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint32_t kGammaItem = 1;
constexpr uint32_t kToneCurveItem = 256;
constexpr uint32_t kDefaultGamma = 150;
constexpr uint64_t kTonePlaneBytes = 3 * 256;
constexpr size_t kToneFileOffsetField = 100;

enum Slider { kFlag = 0, kBrightness = 1, kContrast = 2, kSaturation = 3, kOffsetR = 4, kOffsetG = 5, kOffsetB = 6 };

bool InSliderRange(int32_t v) { return v >= -50 && v <= 50; }

uint32_t AdjustGamma(const SepParams* sep) {
  const auto* item = static_cast<const uint32_t*>(FindParamItem(sep, kGammaItem));
  return item && *item != 0 ? *item : kDefaultGamma;
}

bool SetLayout(ColorAdjust& r, uint32_t inputMode) {
  switch (inputMode) {
    case 1: r.pixelSize = 3, r.posR = 0, r.posG = 1, r.posB = 2; break;
    case 2: r.pixelSize = 3, r.posR = 2, r.posG = 1, r.posB = 0; break;
    case 3: r.pixelSize = 4, r.posR = 1, r.posG = 2, r.posB = 3; break;
    case 7: r.pixelSize = 4, r.posR = 0, r.posG = 1, r.posB = 2; break;
    default: return false;
  }
  r.inputMode = inputMode;
  return true;
}

// The three planes of the tone-curve item (the file with its size): bare,
// or inside a tone-curve file ("VORA") at the offset its byte 100 gives.
// Null when the planes do not lie inside the bytes that came.
const uint8_t* ToneCurvePlanes(const common::FileItemData* item) {
  if (!item || !item->bytes) return nullptr;
  const uint64_t size = item->size;
  if (size >= 4 && std::memcmp(item->bytes, "VORA", 4) == 0) {
    common::ByteReader r(item->bytes, static_cast<size_t>(size));
    uint32_t offset = 0;
    if (!r.Seek(kToneFileOffsetField) || !r.U32LE(offset)) return nullptr;
    if (offset > size || size - offset < kTonePlaneBytes) return nullptr;
    return item->bytes + offset;
  }
  return size >= kTonePlaneBytes ? item->bytes : nullptr;
}

// The tone curve with the gamma correction, before offsets.
void ShapedCurve(const SepParams& sep, uint32_t gamma, uint32_t dataGamma, int32_t shaped[256]) {
  int32_t deltas[256];
  BuildToneCurve(sep.sepValues[kBrightness], sep.sepValues[kContrast], shaped);
  BuildGammaDeltas(gamma, dataGamma, deltas);
  for (int i = 0; i < 256; ++i) shaped[i] += deltas[i];
}

void OffsetCurve(const int32_t shaped[256], int32_t offset, uint32_t curve[256]) {
  for (int i = 0; i < 256; ++i) curve[i] = common::SaturateCast<uint8_t>(shaped[i] + offset);
  SmoothCurve(curve);
}

// The minimum channel keeps its value; the others move from it by f / 100.
void Saturate(int32_t saturation, uint32_t& r, uint32_t& g, uint32_t& b) {
  if (saturation == 0 || (r == g && g == b)) return;
  enum { kRed, kGreen, kBlue } minimum;
  if (r > g) {
    minimum = b < g ? kBlue : kGreen;
  } else {
    minimum = r > b ? kBlue : kRed;
  }
  const int32_t f = minimum == kBlue ? 100 + 80 * saturation / 100 : 100 + saturation;
  const int32_t n = static_cast<int32_t>(minimum == kRed ? r : (minimum == kGreen ? g : b));
  auto move = [&](uint32_t& x) {
    const int32_t v = n + (static_cast<int32_t>(x) - n) * f / 100;
    x = v > 255 ? 255u : static_cast<uint32_t>(v);
  };
  if (minimum != kRed) move(r);
  if (minimum != kGreen) move(g);
  if (minimum != kBlue) move(b);
}

}  // namespace

bool IsInputMode(uint32_t inputMode) { return inputMode == 1 || inputMode == 2 || inputMode == 3 || inputMode == 7; }

uint32_t BuildColorAdjust(const SepParams* sep, uint32_t edgeMode, uint32_t inputMode, ColorAdjust** out,
                          uint32_t dataGamma) {
  if (!out) return kBadArgument;
  *out = nullptr;
  if (!sep) return kBadArgument;
  const int32_t* v = sep->sepValues;
  if (v[kFlag] != 0) return 513;
  for (int s = kBrightness; s <= kOffsetB; ++s) {
    if (!InSliderRange(v[s])) return 513;
  }
  const uint32_t gamma = AdjustGamma(sep);
  if (edgeMode > 3 || gamma < 100 || gamma > 300) return 514;
  if (!IsInputMode(inputMode)) return 515;
  if (dataGamma == 0) return kBadData;
  const void* toneItem = FindParamItem(sep, kToneCurveItem);
  const uint8_t* planes = toneItem ? ToneCurvePlanes(static_cast<const common::FileItemData*>(toneItem)) : nullptr;
  if (toneItem && !planes) return kBadData;

  MemBlock block = nullptr;
  void* address = nullptr;
  const uint32_t code = HtMemAllocLocked(sizeof(ColorAdjust), 0, &block, &address);
  if (code != kOk) return code;
  auto* r = static_cast<ColorAdjust*>(address);
  r->adjustFlag = v[kFlag];
  r->saturation = v[kSaturation];
  r->edgeMode = edgeMode;
  SetLayout(*r, inputMode);
  r->ownBlock = block;

  int32_t shaped[256];
  ShapedCurve(*sep, gamma, dataGamma, shaped);
  OffsetCurve(shaped, v[kOffsetR], r->curveR);
  OffsetCurve(shaped, v[kOffsetG], r->curveG);
  OffsetCurve(shaped, v[kOffsetB], r->curveB);
  if (planes) {
    for (int i = 0; i < 256; ++i) {
      r->curveR[i] = planes[r->curveR[i]];
      r->curveG[i] = planes[256 + r->curveG[i]];
      r->curveB[i] = planes[512 + r->curveB[i]];
    }
  }
  *out = r;
  return kOk;
}

uint32_t BuildGreyAdjust(const SepParams* sep, uint32_t /*edgeMode*/, uint32_t inputMode, ColorAdjust* record,
                         uint32_t dataGamma) {
  if (!sep || !record) return kBadArgument;
  const int32_t* v = sep->sepValues;
  if (v[kFlag] != 0 || !InSliderRange(v[kBrightness]) || !InSliderRange(v[kContrast])) return 513;
  const uint32_t gamma = AdjustGamma(sep);
  if (gamma < 100 || gamma > 300) return 514;
  if (FindParamItem(sep, kToneCurveItem)) return 1024;
  if (!SetLayout(*record, inputMode)) return 515;
  if (dataGamma == 0) return kBadData;

  int32_t shaped[256];
  ShapedCurve(*sep, gamma, dataGamma, shaped);
  OffsetCurve(shaped, 0, record->greyR);
  std::memcpy(record->greyG, record->greyR, sizeof record->greyR);
  std::memcpy(record->greyB, record->greyR, sizeof record->greyR);
  return kOk;
}

uint32_t ApplyColorAdjust(const ColorAdjust* record, uint32_t count, const uint8_t* in, uint8_t* out) {
  if (!record) return kLockFailed;
  const ColorAdjust& a = *record;
  for (uint64_t p = 0; p < count; ++p) {
    const uint8_t* src = in + p * a.pixelSize;
    uint8_t* dst = out + p * a.pixelSize;
    uint32_t r = src[a.posR], g = src[a.posG], b = src[a.posB];
    Saturate(a.saturation, r, g, b);
    dst[a.posR] = static_cast<uint8_t>(a.curveR[r]);
    dst[a.posG] = static_cast<uint8_t>(a.curveG[g]);
    dst[a.posB] = static_cast<uint8_t>(a.curveB[b]);
  }
  return kOk;
}

uint32_t ApplyGreyAdjust(const ColorAdjust* record, uint32_t count, const uint8_t* in, uint8_t* out) {
  if (!record) return kLockFailed;
  const ColorAdjust& a = *record;
  for (uint64_t p = 0; p < count; ++p) {
    const uint8_t* src = in + p * a.pixelSize;
    uint8_t* dst = out + p * a.pixelSize;
    const uint8_t r = src[a.posR], g = src[a.posG], b = src[a.posB];
    dst[a.posR] = static_cast<uint8_t>(a.greyR[r]);
    dst[a.posG] = static_cast<uint8_t>(a.greyG[g]);
    dst[a.posB] = static_cast<uint8_t>(a.greyB[b]);
  }
  return kOk;
}

uint32_t FreeColorAdjust(ColorAdjust* record) {
  if (!record) return kOk;
  return HtMemRelease(record->ownBlock);
}

}  // namespace dithra

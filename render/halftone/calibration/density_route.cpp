/*
 * Runs the density calibration as a small state machine kept in chain.density.step, one loaded
 * resource per call. StartDensityCalibration stores the caller's values and the texts to match;
 * the first step reads how those values are laid out and averages them, and the second builds
 * curves and composes them over the record's ink curves. Once that is done, further data is
 * refused.
 */
#include "render/halftone/calibration/density_route.h"

#include <cstring>

#include "render/halftone/calibration/calibration_block.h"
#include "render/halftone/calibration/compose_curves.h"
#include "render/halftone/calibration/density_curves.h"
#include "render/halftone/calibration/hlc_block.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

enum DensityStep : uint32_t { kAfterStart = 1, kAfterHlcBlock = 4, kDone = 5 };

// Copies a text field of the separation, NUL-terminated: false when it has
// no terminator within the field or does not fit `out`.
template <size_t N, size_t M>
bool CopyText(char (&out)[N], const char (&in)[M]) {
  const void* end = std::memchr(in, 0, M);
  if (!end) return false;
  const size_t length = static_cast<size_t>(static_cast<const char*>(end) - in);
  if (length >= N) return false;
  std::memcpy(out, in, length + 1);
  return true;
}

void NoCalibration(CalibrationChain& chain, int32_t* nextId) {
  if (chain.calibrated) *chain.calibrated = 0;
  chain.calibrated = nullptr;
  *nextId = kChainEnd;
}

uint32_t HlcStep(CalibrationChain& chain, const uint8_t* data, size_t size, int32_t* nextId) {
  DensityCalibration& d = chain.density;
  const uint32_t code = ReadHlcBlock(d, data, size);
  // Both cases end the chain as a success without calibration. Zero slots per entry, the sign that
  // no selection matched, must be caught before AverageRanks, which refuses it.
  if (code == kNoCalibrationForMicro || (code == kOk && d.slotsPerEntry == 0)) {
    NoCalibration(chain, nextId);
    return kOk;
  }
  if (code != kOk || AverageRanks(d) != kOk) return kBadData;
  d.step = kAfterHlcBlock;
  *nextId = static_cast<int32_t>(d.calibrationId);
  return kOk;
}

uint32_t CalibrationBlockStep(CalibrationChain& chain, const uint8_t* data, size_t size, int32_t* nextId) {
  DensityCalibration& d = chain.density;
  InkCurveSet& set = chain.record->inkCurves;
  // The order matters: curves need the block, the alias needs the curves, and the tones are
  // touched once all three have passed.
  if (ReadCalibrationBlockLut(d.block, data, size) != kOk || BuildDensityCurves(d, set, chain.calibrated) != kOk ||
      AddBlackAlias(d) != kOk) {
    return kBadData;
  }
  const uint32_t code = ComposeInkCurves(set, CurveList{d.curveCount, d.curveShift, d.curveCodes, d.curves});
  if (code != kOk) return code;
  d.step = kDone;
  *nextId = kChainEnd;
  return kOk;
}

}  // namespace

uint32_t StartDensityCalibration(CalibrationChain& chain, const LutSeparation& s, const uint8_t* item514) {
  DensityCalibration& d = chain.density;
  d.step = kAfterStart;
  // The block's code id counts from the same base as the selection row's others.
  d.calibrationId = s.calibrationBase + s.calibrationId;
  d.curveBlockId = s.record ? s.record->nextId : kNoCodeId;
  d.inkSet = s.config.inkSet;
  d.outBits = s.config.outBits;
  if (!CopyText(d.microText, s.microText) || d.microText[0] == '\0') return 2;
  if (!CopyText(d.inkSetText, s.inkSetText)) return 2;
  // Byte 1 holds the value count plus one and the values start at byte 3: 25 there means 24 values
  // in bytes 3 to 26. No size is passed, so the caller must provide that many bytes.
  const int32_t count = static_cast<int32_t>(item514[1]) - 1;
  if (count < 1 || count > kMaxDensityValues) return 1;
  d.valueCount = count;
  for (int32_t i = 0; i < count; ++i) d.values[i] = item514[3 + i];
  return kOk;
}

bool AllValuesZero(const DensityCalibration& d) {
  for (int32_t i = 0; i < d.valueCount; ++i) {
    if (d.values[i] != 0) return false;
  }
  return true;
}

uint32_t DensityCalibrationStep(CalibrationChain& chain, const uint8_t* data, size_t size, int32_t* nextId) {
  switch (chain.density.step) {
    case kAfterStart: return HlcStep(chain, data, size, nextId);
    case kAfterHlcBlock: return CalibrationBlockStep(chain, data, size, nextId);
    default: return kBadData;
  }
}

}  // namespace dithra

// Recording stand-ins for the readers the stage machine calls: each call is
// logged; results and effects are set per test. The grid interpolation
// answers every ink of a pixel with its first component, so a black ramp
// built through it reads back the gray level.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "render/halftone/lut_records/lut_readers.h"

namespace dithra_test {

// One object plays all four interfaces and writes to one log, so a test can check the order of
// calls across them. Tests set the result fields before a run; log and the step counter carry on
// from run to run unless a test clears the log.
class RecordingReaders final : public dithra::IccProfileSteps,
                               public dithra::InkCurveSteps,
                               public dithra::InkGridSteps,
                               public dithra::CalibrationSteps {
 public:
  std::vector<std::string> log;

  uint32_t readIccCode = 0, applyIccCode = 0, gridNodesCode = 0;
  // Fold and remap succeed with 1, unlike the other results here, where 0 is success.
  uint32_t readCurvesCode = 0, foldResult = 1, remapResult = 1;
  uint32_t adjustCode = 0, resampleCode = 0, interpolateCode = 0;
  // Affects InterpolateInkGrid only; InterpolateInkGrid4 ignores it.
  int32_t fixedInk = -1;  // 0..255: every interpolated ink has this value
  uint32_t itemResult = 0;          // ApplyCalibrationItem
  uint32_t loadCode = 0;            // LoadCalibration
  int32_t loadNextId = -1;          // what LoadCalibration names first
  std::vector<int32_t> chainNextIds;  // what each chain step names
  uint32_t stepCode = 0, endCode = 0;
  // Only a recognisable address: it is compared but never dereferenced. A copy of the recorder
  // would still point into the original.
  dithra::CalibrationChain* chain = reinterpret_cast<dithra::CalibrationChain*>(&chainStorage_);

  dithra::LutReaders readers() { return {*this, *this, *this, *this}; }

  uint32_t ReadIccProfile(dithra::LutSeparation&, const uint8_t*, size_t size) override {
    return Logged("ReadIccProfile " + std::to_string(size), readIccCode);
  }
  uint32_t ApplyIccTable(dithra::LutSeparation&) override { return Logged("ApplyIccTable", applyIccCode); }
  uint32_t UseIccGridNodes(dithra::LutSeparation&) override { return Logged("UseIccGridNodes", gridNodesCode); }
  uint32_t ReadInkCurves(dithra::InkCurveSet&, const uint8_t*, size_t size) override {
    return Logged("ReadInkCurves " + std::to_string(size), readCurvesCode);
  }
  uint32_t FoldSmallDotCurves(dithra::InkCurveSet&, uint32_t outBits) override {
    return Logged("FoldSmallDotCurves " + std::to_string(outBits), foldResult);
  }
  uint32_t RemapInkCurves(dithra::InkCurveSet&, int32_t inkSet) override {
    return Logged("RemapInkCurves " + std::to_string(inkSet), remapResult);
  }
  uint32_t AdjustKind2Table(dithra::LutSeparation&) override { return Logged("AdjustKind2Table", adjustCode); }
  uint32_t ResampleInkGrid(dithra::LutSeparation&) override { return Logged("ResampleInkGrid", resampleCode); }
  // Logs once per call, not per pixel. With stride 3, offsetR 0 and 4 inks, pixel 2 is read from
  // byte 6 and fills output bytes 8 to 11.
  uint32_t InterpolateInkGrid(const dithra::LutSeparation& s, uint32_t count, const uint8_t* pixels,
                              uint8_t* out) override {
    log.push_back("InterpolateInkGrid " + std::to_string(count));
    for (uint32_t n = 0; n < count; ++n) {
      for (uint32_t k = 0; k < s.record->inkCount; ++k) {
        out[n * s.record->inkCount + k] =
            fixedInk >= 0 ? static_cast<uint8_t>(fixedInk) : pixels[n * s.pixelStride + s.offsetR];
      }
    }
    // The output is filled even when this code reports a failure.
    return interpolateCode;
  }
  uint32_t InterpolateInkGrid4(const dithra::HtParamRecord& r, int32_t, int32_t, int32_t, int32_t w,
                               uint8_t* out) override {
    // Four-axis points arrive one per call, so only w = 0 is logged and a ramp over w leaves one
    // entry instead of 256.
    if (w == 0) log.push_back("InterpolateInkGrid4");
    for (uint32_t k = 0; k < r.inkCount; ++k) out[k] = static_cast<uint8_t>(w);
    return interpolateCode;
  }
  uint32_t ApplyCalibrationItem(dithra::InkCurveSet&, const common::FileItemData*) override {
    return Logged("ApplyCalibrationItem", itemResult);
  }
  // Both outputs are written whatever loadCode is, so a test can have a failing load that still
  // leaves a chain to be ended. An id of -1 comes with a null chain.
  uint32_t LoadCalibration(dithra::LutSeparation&, int32_t* nextId, dithra::CalibrationChain** out) override {
    log.push_back("LoadCalibration");
    *nextId = loadNextId;
    *out = loadNextId == -1 ? nullptr : chain;
    return loadCode;
  }
  // Logs whether it was given the chain that LoadCalibration handed out, and the size of the
  // resource, which tells the steps apart.
  uint32_t CalibrationChainStep(dithra::CalibrationChain* c, const uint8_t*, size_t size, int32_t* nextId) override {
    log.push_back(std::string("CalibrationChainStep ") + (c == chain ? "chain " : "other ") + std::to_string(size));
    *nextId = steps_ < chainNextIds.size() ? chainNextIds[steps_] : -1;
    // Never reset, so a second run on the same recorder goes on in chainNextIds where the first
    // one stopped. Past the end of the list each step names -1.
    ++steps_;
    return stepCode;
  }
  // Null is logged under its own name, so an end call without a chain can be told from one with a
  // wrong pointer.
  uint32_t EndCalibrationChain(dithra::CalibrationChain* c) override {
    return Logged(std::string("EndCalibrationChain ") + (c == chain ? "chain" : c ? "other" : "null"), endCode);
  }

 private:
  uint32_t Logged(std::string call, uint32_t result) {
    log.push_back(std::move(call));
    return result;
  }

  uint64_t chainStorage_ = 0;
  size_t steps_ = 0;
};

}  // namespace dithra_test

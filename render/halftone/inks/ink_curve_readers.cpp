/*
 * Connects the InkCurveSteps interface to the free functions, passing the set by address and
 * returning their result code unchanged.
 */
#include "render/halftone/inks/ink_curve_readers.h"

#include "render/halftone/inks/ink_curve_ops.h"
#include "render/halftone/inks/read_ink_curves.h"

namespace dithra {

uint32_t InkCurveReaders::ReadInkCurves(InkCurveSet& set, const uint8_t* block, size_t size) {
  // The prefix is needed: without it the name would find this member.
  return dithra::ReadInkCurves(&set, block, size);
}

uint32_t InkCurveReaders::FoldSmallDotCurves(InkCurveSet& set, uint32_t outBits) {
  return dithra::FoldSmallDotCurves(&set, outBits);
}

uint32_t InkCurveReaders::RemapInkCurves(InkCurveSet& set, int32_t inkSet) {
  return dithra::RemapInkCurves(&set, inkSet);
}

}  // namespace dithra

/*
 * Maps colour type, kind and widening flag to one filter object, owned by the caller. Kind 0
 * decides by colour type alone; other kinds need a matching colour type, and some also the flag.
 * Every combination yields a filter, never null.
 */
#include "render/backend/filters/filter_factory.h"

#include "render/backend/filters/layout_filters.h"

namespace chromel {

std::unique_ptr<CorrectionFilter> MakeCorrectionFilter(int32_t colourType, int32_t kind, int32_t strength,
                                                       bool widenFlag) {
  // This comes before the switch, so the cases that require the flag always build their filter
  // with strength 0.
  if (widenFlag) strength = 0;
  switch (kind) {
    case 0:
      // Without a colour mode the line only changes layout; never corrected.
      if (colourType == 7) return std::make_unique<GreyFromFourFilter>(0);
      if (colourType == 4) return std::make_unique<FourthByteFilter>(0);
      if (colourType == 2) return std::make_unique<GreyFromThreeFilter>(0);
      return std::make_unique<CorrectionFilter>(0, colourType);
    case 1:
      if (colourType == 2) return std::make_unique<SwapFilter>(strength);
      break;
    case 2:
      if (colourType == 2 && widenFlag) return std::make_unique<GreyFromThreeFilter>(strength);
      break;
    case 3:
      if (colourType == 7) return std::make_unique<ByteRotateFilter>(strength);
      break;
    case 4:
      if (colourType == 4 && widenFlag) return std::make_unique<FourthByteFilter>(strength);
      break;
    case 7:
      if (colourType == 7 && widenFlag) return std::make_unique<GreyFromFourFilter>(strength);
      break;
    default:
      break;
  }
  // Mismatched pairs land here too: colour type 2 with kind 5 and strength 2 runs kernel 2 and
  // keeps its byte order.
  return std::make_unique<CorrectionFilter>(strength, colourType);
}

}  // namespace chromel

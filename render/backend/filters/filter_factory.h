// Chooses the correction filter of a page stage from the line's colour type,
// the print mode's widening kind, the correction strength and the widening
// flag (set when one-byte lines are widened later; it turns the correction
// off).
#pragma once

#include <cstdint>
#include <memory>

#include "render/backend/filters/correction_filter.h"

namespace chromel {

std::unique_ptr<CorrectionFilter> MakeCorrectionFilter(int32_t colourType, int32_t kind, int32_t strength,
                                                       bool widenFlag);

}  // namespace chromel

// TransformAndQuantise eight rows or columns at a time with 256-bit
// vectors, for processors that offer them; TransformAndQuantiseAvxRuns says
// whether this one does. Elsewhere (other processors, compilers or targets)
// it runs TransformAndQuantise.
#pragma once

#include <cstdint>

#include "render/backend/tagged/jpeg/pixel_tables.h"

namespace chromel {

bool TransformAndQuantiseAvxRuns();
uint64_t TransformAndQuantiseAvx(float (&block)[64], const DivisorTable& divisors, int32_t (&zigzag)[64]);

}  // namespace chromel

// How many random bands a random-band suite of the halftone kernels draws.
// The host build runs the tests under AddressSanitizer and UBSan, for the
// faults they find, at a higher cost per band: there a suite draws the
// first tenth of its bands. The win64 build runs the same suites without
// them, under wine, and draws them all. A full test run runs both.
#pragma once

#include <cstdint>

#include "testing/harness/dithra/sanitized_build.h"

namespace dithra_test {

constexpr uint32_t kRandomBands = kSanitizedBuild ? 1000 : 10000;

}  // namespace dithra_test

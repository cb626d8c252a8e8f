// How many random bands a random-band suite of the halftone kernels draws.
// The host build runs the tests under AddressSanitizer and UBSan, for the
// faults they find, at a higher cost per band: there a suite draws the
// first tenth of its bands. The win64 build runs the same suites without
// them, under wine, and draws them all. A full test run runs both.
#pragma once

#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DITHRA_TEST_SANITIZED
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define DITHRA_TEST_SANITIZED
#endif

namespace dithra_test {

#ifdef DITHRA_TEST_SANITIZED
constexpr uint32_t kRandomBands = 1000;
#else
constexpr uint32_t kRandomBands = 10000;
#endif

}  // namespace dithra_test

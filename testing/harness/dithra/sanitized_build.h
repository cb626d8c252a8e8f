// Whether the tests run under AddressSanitizer (the host build, with UBSan),
// where every byte allocated or freed costs a mark in its shadow: the
// halftone tests draw fewer random bands there and reuse their largest
// blocks.
#pragma once

namespace dithra_test {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DITHRA_TEST_SANITIZED
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define DITHRA_TEST_SANITIZED
#endif

#ifdef DITHRA_TEST_SANITIZED
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif

}  // namespace dithra_test

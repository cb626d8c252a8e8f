// Small helpers shared by the halftone library's tests in several folders.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "render/halftone/container/unpack_context.h"

namespace dithra_test {

// A context owned by the test (the library's own blocks come from the memory seam).
inline std::unique_ptr<dithra::UnpackContext> NewModel() { return std::make_unique<dithra::UnpackContext>(); }

struct ContextCloser {
  void operator()(dithra::UnpackContext* ctx) const { dithra::ReleaseUnpackContext(ctx); }
};
using ContextPtr = std::unique_ptr<dithra::UnpackContext, ContextCloser>;

inline ContextPtr CreateContext() {
  dithra::UnpackContext* ctx = nullptr;
  dithra::CreateUnpackContext(&ctx);
  return ContextPtr(ctx);
}

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng() % static_cast<uint32_t>(alphabet));
  return v;
}

}  // namespace dithra_test

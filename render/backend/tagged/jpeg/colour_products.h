// The conversion products of the colour kernels: k x factor for every byte
// value k and each of the nine YCbCr factors, so that a pixel converts with
// three additions per component.
#pragma once

#include <array>
#include <cstddef>

namespace chromel {

struct ColourProducts {
  using Table = std::array<float, 256>;
  Table yr, yg, yb;     // 0.299, 0.587, 0.114
  Table cbr, cbg, cbb;  // -0.1687, -0.3313, 0.5
  Table crr, crg, crb;  // 0.5, -0.4187, -0.0813
};

// Built once per process, on first use, by whichever thread comes first;
// later callers (on any thread) get the same finished tables.
const ColourProducts& SharedColourProducts();

}  // namespace chromel

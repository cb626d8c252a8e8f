// A lookup-table separation ready for a profile: an ink table of the test's
// choosing on alike axes, its grid copy, and the profile read from bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "render/halftone/icc/icc_profile_reader.h"
#include "testing/harness/dithra/ink_table_separation.h"

namespace dithra_test {

struct IccSeparation : InkTableSeparation {
  // `ink(r, g, b, k)` gives ink k of the node at positions (r, g, b).
  template <typename InkFn>
  IccSeparation(const std::vector<uint8_t>& nodes, uint32_t inks, InkFn ink)
      : InkTableSeparation(nodes, nodes, nodes, inks) {
    dithra::HtParamRecord& r = *record;
    const uint32_t n = static_cast<uint32_t>(nodes.size());
    r.encoding[0] = 1;
    r.blackStart = r.blackEnd = 100;
    void* address = nullptr;
    dithra::HtMemAllocLocked(TableBytes(), 0, &sep->icc.gridCopyBlock, &address);
    sep->icc.gridCopy = static_cast<uint8_t*>(address);
    uint8_t* out = r.inkTable;
    for (uint32_t a = 0; a < n; ++a)
      for (uint32_t b = 0; b < n; ++b)
        for (uint32_t c = 0; c < n; ++c)
          for (uint32_t k = 0; k < inks; ++k) *out++ = ink(nodes[a], nodes[b], nodes[c], k);
    sep->iccProfileId = 300;
    sep->icc.iptg[2] = 1;
  }
  ~IccSeparation() {
    dithra::HtMemRelease(sep->icc.gridCopyBlock);
    dithra::HtMemRelease(sep->icc.tableBlock);
  }

  uint32_t Read(const std::vector<uint8_t>& profile) {
    return dithra::ReadIccProfile(sep.get(), profile.data(), profile.size());
  }
};

}  // namespace dithra_test

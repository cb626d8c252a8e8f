// A lookup-table separation ready for a profile: an ink table of the test's
// choosing on alike axes, its grid copy, and the profile read from bytes.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "render/halftone/icc/icc_profile_reader.h"
#include "render/halftone/lut_records/lut_separation.h"
#include "render/halftone/support/memory.h"

namespace dithra_test {

// Positions 0..255 of `count` nodes spread evenly.
inline std::vector<uint8_t> EvenPositions(uint32_t count) {
  std::vector<uint8_t> nodes;
  for (uint32_t i = 0; i < count; ++i) nodes.push_back(static_cast<uint8_t>(i * 255 / (count - 1)));
  return nodes;
}

struct IccSeparation {
  std::unique_ptr<dithra::LutSeparation> sep = std::make_unique<dithra::LutSeparation>();
  std::unique_ptr<dithra::HtParamRecord> record = std::make_unique<dithra::HtParamRecord>();
  dithra::ExtraGrayTable gray{};

  // `ink(r, g, b, k)` gives ink k of the node at positions (r, g, b).
  template <typename InkFn>
  IccSeparation(const std::vector<uint8_t>& nodes, uint32_t inks, InkFn ink) {
    dithra::HtParamRecord& r = *record;
    const uint32_t n = static_cast<uint32_t>(nodes.size());
    r.gridR = r.gridG = r.gridB = static_cast<int32_t>(n);
    r.gridW = 1;
    for (uint8_t* axis : {r.nodesR, r.nodesG, r.nodesB}) std::memcpy(axis, nodes.data(), n);
    r.inkCount = inks;
    r.encoding[0] = 1;
    r.blackStart = r.blackEnd = 100;
    void* address = nullptr;
    dithra::HtMemAllocLocked(TableBytes(), 0, &r.inkTableBlock, &address);
    r.inkTable = static_cast<uint8_t*>(address);
    dithra::HtMemAllocLocked(TableBytes(), 0, &sep->icc.gridCopyBlock, &address);
    sep->icc.gridCopy = static_cast<uint8_t*>(address);
    uint8_t* out = r.inkTable;
    for (uint32_t a = 0; a < n; ++a)
      for (uint32_t b = 0; b < n; ++b)
        for (uint32_t c = 0; c < n; ++c)
          for (uint32_t k = 0; k < inks; ++k) *out++ = ink(nodes[a], nodes[b], nodes[c], k);
    sep->record = record.get();
    sep->iccProfileId = 300;
    sep->icc.iptg[2] = 1;
  }
  ~IccSeparation() {
    dithra::HtMemRelease(record->inkTableBlock);
    dithra::HtMemRelease(sep->icc.gridCopyBlock);
    dithra::HtMemRelease(sep->icc.tableBlock);
    dithra::HtMemRelease(gray.valuesBlock);
  }

  uint32_t Read(const std::vector<uint8_t>& profile) {
    return dithra::ReadIccProfile(sep.get(), profile.data(), profile.size());
  }
  uint64_t TableBytes() const {
    return uint64_t(record->gridR) * record->gridG * record->gridB * record->inkCount;
  }
  std::vector<uint8_t> Table() const { return std::vector<uint8_t>(record->inkTable, record->inkTable + TableBytes()); }

  // An 8-bit extra-gray table with encoding 1 at `positions`, values v / (channel + 1).
  void UseGray(const std::vector<uint8_t>& positions) {
    gray.bits = 8;
    gray.encoding = 1;
    gray.count = static_cast<uint32_t>(positions.size());
    gray.channels = record->inkCount;
    std::memcpy(gray.positions, positions.data(), positions.size());
    void* address = nullptr;
    dithra::HtMemAllocLocked(uint64_t{gray.count} * gray.channels * 2, 0, &gray.valuesBlock, &address);
    gray.values = static_cast<uint16_t*>(address);
    for (uint32_t p = 0; p < gray.count; ++p)
      for (uint32_t c = 0; c < gray.channels; ++c) gray.values[p * gray.channels + c] = static_cast<uint16_t>(positions[p] / (c + 1));
    record->extraGray = &gray;
  }
};

}  // namespace dithra_test

// The stage work of the kind-7 separation behind one seam: the caller's
// parameter items, the dot tables and the correction block. The readers
// do the work; a test puts recording workers in their place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/mode7/abwp_block.h"

namespace dithra {

struct Mode7Separation;

class Mode7Workers {
 public:
  // Sets densityScale and the next code id (990 or -1).
  virtual uint32_t ReadParamItems(Mode7Separation& s, int32_t* nextCodeId) = 0;
  virtual uint32_t ReadDotTablesV3(Mode7Separation& s, const uint8_t* block, size_t size) = 0;
  virtual uint32_t ReadDotTablesV4(Mode7Separation& s, const uint8_t* block, size_t size) = 0;
  virtual uint32_t LoadAbwpBlock(Mode7Separation& s, const AbwpBlock& block) = 0;

 protected:
  ~Mode7Workers() = default;
};

class Mode7Readers final : public Mode7Workers {
 public:
  uint32_t ReadParamItems(Mode7Separation& s, int32_t* nextCodeId) override;
  uint32_t ReadDotTablesV3(Mode7Separation& s, const uint8_t* block, size_t size) override;
  uint32_t ReadDotTablesV4(Mode7Separation& s, const uint8_t* block, size_t size) override;
  uint32_t LoadAbwpBlock(Mode7Separation& s, const AbwpBlock& block) override;
};

}  // namespace dithra

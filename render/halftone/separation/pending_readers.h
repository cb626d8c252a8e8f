// Stand-ins for the readers that are not built yet: a chain that needs one
// of them fails with 768, never a crash.
#pragma once

#include "render/halftone/lut_records/lut_readers.h"

namespace dithra {

class PendingIccProfile final : public IccProfileSteps {
 public:
  uint32_t ReadIccProfile(LutSeparation&, const uint8_t*, size_t) override;
  uint32_t ApplyIccTable(LutSeparation&) override;
  uint32_t UseIccGridNodes(LutSeparation&) override;
};

}  // namespace dithra

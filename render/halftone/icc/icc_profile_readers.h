// The ICC profile reader and its application, as the separation's stage
// machine calls them.
#pragma once

#include "render/halftone/lut_records/icc_profile_steps.h"

namespace dithra {

class IccProfileReaders final : public IccProfileSteps {
 public:
  uint32_t ReadIccProfile(LutSeparation& s, const uint8_t* profile, size_t size) override;
  uint32_t ApplyIccTable(LutSeparation& s) override;
  uint32_t UseIccGridNodes(LutSeparation& s) override;
};

}  // namespace dithra

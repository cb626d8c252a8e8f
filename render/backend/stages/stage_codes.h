// The result codes of the page stages and of the halftone set-up.
#pragma once

#include <cstdint>

namespace chromel {

enum : int32_t {
  kStageNoInstanceAtEnd = -200,      // NvhtEnd without an instance
  kStageNoInstanceAtPageEnd = -201,  // HalftonePageEnd without an instance
  kStageBadWideningCode = -202,
  kStageBadBand = -203,              // beyond the page, no pixels, missing extra plane, negative border
  kStageBadLayout = -204,            // colour type, widening code, PageDesc offset 44
  kStageNoMemory = -205,
  kStageBadSetup = -207,             // bad set-up version or records, an intent without a separation
};

// A halftone library code as the caller sees it: 0 stays 0, a negative code
// passes through, 256, 512 and 768 become -3001, -3002 and -3003, any other
// positive code -3004.
inline int32_t MapHalftoneCode(uint32_t code) {
  const int32_t signedCode = static_cast<int32_t>(code);
  if (signedCode <= 0) return signedCode;
  switch (code) {
    case 256: return -3001;
    case 512: return -3002;
    case 768: return -3003;
    default: return -3004;
  }
}

}  // namespace chromel

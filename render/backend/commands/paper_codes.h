// The printer's codes for the job's paper and media.
#pragma once

#include <cstdint>

namespace chromel {

struct PaperCode {
  uint8_t id;
  uint8_t variant;
};

// The paper id and variant of the MS command for a JobDesc paperSize;
// 255, 255 for a size the printer has no code for.
PaperCode PaperCodeOf(int32_t paperSize);

// The PP command's pair for a mediaType, when the print mode gives none.
PaperCode MediaPairOf(int32_t mediaType);

}  // namespace chromel

// The six halftone settings an initialisation report shows, once as the
// driver asked for them and once as retried.
#pragma once

#include <cstdint>

namespace chromel {

struct HalftoneSettingsRecord {
  int32_t color;        // colour value of the halftone configuration
  int32_t intent1;      // intent of the first separation
  int32_t intent2;      // intent of the second separation, -1 without one
  int32_t media;        // media value of the first separation
  int32_t resolutionX;
  int32_t resolutionY;
};
static_assert(sizeof(HalftoneSettingsRecord) == 24, "six 32-bit values");

}  // namespace chromel

// The plain job of the command tests: 360 dpi images printed at 720 dpi,
// no flags but bit 31, and print-mode values that select nothing.
#pragma once

#include "render/backend/records/job_records.h"
#include "render/backend/settings/print_mode_values.h"
#include "testing/harness/caller/record_image.h"

namespace chromel::testing {

// A 700 x 900 image (950 lines on the wide page) 10 lines down.
inline JobDesc PlainDesc() {
  JobDesc d = caller::HalfResolutionJobDesc(700, 900);
  d.wideImageLength = 950;
  d.originY = 10;
  return d;
}

// Every mode word 0.
inline PrintModeValues PlainMode() {
  PrintModeValues m;
  m.modeWord1 = 0;
  m.modeWord2 = 0;
  m.modeWord3 = 0;
  return m;
}

}  // namespace chromel::testing

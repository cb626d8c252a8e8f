// A lookup-table separation with its record for reader tests: plain memory
// for the two records, every block the readers allocate released at the end.
#pragma once

#include <memory>

#include "render/halftone/lut_records/lut_separation.h"
#include "render/halftone/support/memory.h"

namespace dithra_test {

struct SeparationUnderTest {
  std::unique_ptr<dithra::LutSeparation> s = std::make_unique<dithra::LutSeparation>();
  std::unique_ptr<dithra::HtParamRecord> record = std::make_unique<dithra::HtParamRecord>();
  dithra::ClutBlock clutA{};

  SeparationUnderTest() {
    s->record = record.get();
    s->config.colourType = 1;
    s->config.inkSet = 1;
  }
  ~SeparationUnderTest() {
    dithra::HtParamRecord& r = *record;
    if (r.extraGray) dithra::HtMemRelease(r.extraGray->valuesBlock);
    dithra::HtMemRelease(r.extraGrayBlock);
    dithra::HtMemRelease(r.inkTableBlock);
    dithra::HtMemRelease(r.headerBlobBlock);
    dithra::HtMemRelease(s->grayTableBlock);
    dithra::HtMemRelease(clutA.tableBlock);
  }
  const uint8_t* Node(uint32_t index) const { return record->inkTable + index * record->inkCount; }
};

}  // namespace dithra_test

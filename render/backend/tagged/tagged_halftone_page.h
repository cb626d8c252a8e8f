// What the compressed image stage needs of the page's halftone instance.
// The printer receives the instance's tables, so the tagged path still sets
// the halftone library up for every stage; the stage itself never halftones.
#pragma once

#include <cstdint>

#include "render/backend/core/page_stage.h"

namespace chromel {

class TaggedHalftonePage {
 public:
  // Ends the instance.
  virtual ~TaggedHalftonePage() = default;
  // The instance's table block and its size; null when the library has no
  // such entry or gives no block. The block stays the library's.
  virtual const void* TableBlock(uint32_t* size) = 0;
  // Whether the instance may serve a page with these parameters.
  virtual bool AcceptPage(const PageStageParams& params) = 0;
  // Ends the halftone page: 0 or a negative code.
  virtual int32_t FinishPage() = 0;
};

}  // namespace chromel

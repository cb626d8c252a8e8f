// The halftone instance of a compressed image stage, over the page stages'
// shared part built for the tagged path (no line buffers, no pass stage):
// it sets the halftone library up for the page (with the fallback kinds and
// their reports), ends the library's page, decides whether the next page may
// reuse it, and ends the instance when it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "render/backend/stages/halftone_stage.h"
#include "render/backend/tagged/compressed_image_stage.h"
#include "render/backend/tagged/tagged_halftone_page.h"

namespace chromel {

class StageHalftonePage : public TaggedHalftonePage {
 public:
  // The library's table entry (ordinal 8): the block of an instance and its
  // size. Empty when the library has none.
  using TableEntry = std::function<const void*(uint64_t handle, uint32_t* size)>;

  // Throws what the halftone set-up throws (its integer codes).
  StageHalftonePage(const HalftonePageParams& params, TableEntry tables);
  // Ends the instance.
  ~StageHalftonePage() override;

  const void* TableBlock(uint32_t* size) override;
  bool AcceptPage(const parts::PageStageParams& params) override;
  int32_t FinishPage() override;

  uint64_t handle() const;

 private:
  class Instance;
  std::unique_ptr<Instance> instance_;
  TableEntry tables_;
};

// The compressed stage's values from the page-stage parameters.
CompressedStageSettings CompressedSettingsFrom(const HalftonePageParams& params);

}  // namespace chromel

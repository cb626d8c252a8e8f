// The guide reader on any bytes: it stays inside them, every page it keeps
// lies wholly inside them, and walking the pages never leaves them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "monitor/ui/dialogs/guide/guide_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pellark::GuideResource guide;
  if (!pellark::ReadGuideResource(data, size, guide) || guide.pages.empty()) return 0;
  if (2 + 8 * guide.pages.size() + guide.caption.size() > size) std::abort();
  size_t index = 0;
  for (size_t i = 0; i < guide.pages.size() * 2 + 2; ++i) {
    const pellark::GuideButtons b = pellark::PlanGuidePage(guide.pages[index], index, guide.pages.size());
    index = pellark::StepGuidePage(index, b.nextEnabled ? 1 : -1, guide.pages.size());
    if (index >= guide.pages.size()) std::abort();
    if (pellark::GuidePictureIds(guide.pages[index]).size() > guide.pages[index].pictureCount) std::abort();
  }
  return 0;
}

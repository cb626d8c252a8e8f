// The guide reader on any bytes: it stays inside them, every page it keeps
// lies wholly inside them, and walking the pages never leaves them. The
// picture ids are made once, for the page the walk ends on, into one vector
// kept for the whole run: a page asks for up to 65 535 of them, and a fresh
// vector of that size each time (fresh pages under the sanitizers) cost
// more than everything else the target does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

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
  }
  // first .. first + count - 1, none above 0xFFFF.
  const pellark::GuidePage& page = guide.pages[index];
  static std::vector<int32_t> ids;
  pellark::GuidePictureIds(page, ids);
  const size_t room = 0x10000u - page.firstPicture;
  if (ids.size() != (page.pictureCount < room ? page.pictureCount : room)) std::abort();
  const size_t last = page.firstPicture + ids.size() - 1;
  if (!ids.empty() && (ids.front() != page.firstPicture || static_cast<size_t>(ids.back()) != last)) {
    std::abort();
  }
  return 0;
}

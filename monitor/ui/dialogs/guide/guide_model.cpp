/*
 * Turns the raw bytes of a guide into page records and works out what the dialog does with them.
 * ReadGuideResource comes first and fills the GuideResource that the caller keeps. The other
 * functions hold no state: they take a page, an index and a page count, and give back the next
 * index, the button plan or the picture ids.
 */
#include "monitor/ui/dialogs/guide/guide_model.h"

#include <numeric>

#include "common/byte_reader.h"

namespace pellark {

namespace {
constexpr size_t kPageRecordSize = 8;
}

bool ReadGuideResource(const uint8_t* data, size_t size, GuideResource& out) {
  out = GuideResource();
  if (!data) return false;
  common::ByteReader reader(data, size);
  uint16_t count = 0;
  if (!reader.U16LE(count)) return false;
  // With 13 bytes left and a count of 9, 13 / 8 gives 1 page. The reads in the loop therefore
  // cannot run short and go unchecked.
  const size_t fitting = reader.remaining() / kPageRecordSize;
  const size_t pages = count < fitting ? count : fitting;
  out.pages.reserve(pages);
  for (size_t i = 0; i < pages; ++i) {
    GuidePage page;
    reader.U16LE(page.textId);
    reader.U16LE(page.pictureCount);
    reader.U16LE(page.firstPicture);
    reader.U16LE(page.flags);
    out.pages.push_back(page);
  }
  if (pages < count) return true;  // the caption's place lies outside the resource
  uint8_t c = 0;
  while (reader.U8(c) && c != 0) out.caption.push_back(static_cast<char>(c));
  return true;
}

size_t StepGuidePage(size_t index, int step, size_t pageCount) {
  if (pageCount == 0) return 0;
  // An index outside the pages is pulled to the last one whatever the step: 7 of 3 gives 2.
  if (index >= pageCount) return pageCount - 1;
  if (step < 0) return index > 0 ? index - 1 : 0;
  if (step > 0) return index + 1 < pageCount ? index + 1 : index;
  return index;
}

GuideButtons PlanGuidePage(const GuidePage& page, size_t index, size_t pageCount) {
  GuideButtons b;
  const bool last = index + 1 >= pageCount;
  b.closeShown = (page.flags & kGuideClose) != 0;
  b.backEnabled = (page.flags & kGuideBack) != 0 && index > 0;
  if (page.flags & kGuideNext) {
    b.nextShown = true;
    b.nextEnabled = !last;
  } else if (page.flags & kGuideFinish) {
    b.okShown = true;
    b.defaultButton = GuideDefault::kOk;
  } else {
    b.nextShown = true;
  }
  // The first page leads on with Next, when it has one to offer.
  if (index == 0 && b.nextShown) b.defaultButton = GuideDefault::kNext;
  b.showPicture = page.pictureCount > 0;
  return b;
}

void GuidePictureIds(const GuidePage& page, std::vector<int32_t>& ids) {
  // For firstPicture 0xFFFE the room is 2, so a count of 4 yields two ids.
  const uint32_t room = 0x10000u - page.firstPicture;  // ids up to 0xFFFF
  ids.clear();
  ids.resize(page.pictureCount < room ? page.pictureCount : room);
  std::iota(ids.begin(), ids.end(), static_cast<int32_t>(page.firstPicture));
}

}  // namespace pellark

// The paged guide's rules without a window: the guide resource read within
// its real size, the page index kept inside the pages, and what each page
// makes of the dialog's buttons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pellark {

// One 8-byte page record.
struct GuidePage {
  uint16_t textId = 0;
  uint16_t pictureCount = 0;
  uint16_t firstPicture = 0;
  uint16_t flags = 0;
};

// Page flags.
constexpr uint16_t kGuideFinish = 0x1;  // OK instead of Next (when Next is not set)
constexpr uint16_t kGuideNext = 0x2;    // Next shown and enabled
constexpr uint16_t kGuideBack = 0x4;    // Back enabled
constexpr uint16_t kGuideClose = 0x8;   // the close button shown

struct GuideResource {
  std::vector<GuidePage> pages;
  std::string caption;  // 8-bit code page, without its terminator
};

// Reads {count, count page records, caption} from `size` bytes. Only the
// records that lie wholly inside the resource count, however many the first
// word claims; the caption runs to its terminator or to the resource's end.
// False when the resource is too short for its count word.
bool ReadGuideResource(const uint8_t* data, size_t size, GuideResource& out);

// The page index after Back (-1) or Next (+1): it stays within 0..count-1
// whatever the pages' flags say.
size_t StepGuidePage(size_t index, int step, size_t pageCount);

enum class GuideDefault { kNone, kOk, kNext };

// The buttons of one page as the dialog shows them.
struct GuideButtons {
  bool closeShown = false;  // 234 (shown also means enabled)
  bool backEnabled = false;
  bool nextShown = false;
  bool nextEnabled = false;
  bool okShown = false;
  GuideDefault defaultButton = GuideDefault::kNone;  // also gets the focus
  bool showPicture = false;
};

// Page `index` of `pageCount`. Back on the first page and Next on the last
// stay disabled even when the flags ask for them: the pages end there.
GuideButtons PlanGuidePage(const GuidePage& page, size_t index, size_t pageCount);

// The picture ids of a page into `ids`, in place of what it held (its room
// is kept, so a caller may use one vector for page after page): first ..
// first + count - 1 (ids above 0xFFFF are not made).
void GuidePictureIds(const GuidePage& page, std::vector<int32_t>& ids);

}  // namespace pellark

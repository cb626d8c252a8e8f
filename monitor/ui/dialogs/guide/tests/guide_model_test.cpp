// The guide's reader and page rules: well-formed and malformed resources
// (each bounded by its real size), the index kept within the pages, and one
// table from page flags to buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "monitor/ui/dialogs/guide/guide_model.h"

namespace pellark {
namespace {

void Word(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

std::vector<uint8_t> Guide(uint16_t count, const std::vector<GuidePage>& pages, const std::string& caption,
                           bool terminator = true) {
  std::vector<uint8_t> out;
  Word(out, count);
  for (const GuidePage& p : pages) {
    Word(out, p.textId);
    Word(out, p.pictureCount);
    Word(out, p.firstPicture);
    Word(out, p.flags);
  }
  out.insert(out.end(), caption.begin(), caption.end());
  if (terminator) out.push_back(0);
  return out;
}

TEST(GuideReader, ReadsPagesAndCaption) {
  const std::vector<uint8_t> bytes = Guide(2, {{11100, 0, 0, 0xA}, {11101, 3, 589, 0x5}}, "Checking");
  GuideResource guide;
  ASSERT_TRUE(ReadGuideResource(bytes.data(), bytes.size(), guide));
  ASSERT_EQ(guide.pages.size(), 2u);
  EXPECT_EQ(guide.pages[1].textId, 11101);
  EXPECT_EQ(guide.pages[1].pictureCount, 3);
  EXPECT_EQ(guide.pages[1].firstPicture, 589);
  EXPECT_EQ(guide.pages[1].flags, 5);
  EXPECT_EQ(guide.caption, "Checking");
}

// Every malformed form keeps inside the bytes it is given; the buffers are
// copied to exactly their size so that the sanitizer sees any read past it.
TEST(GuideReader, MalformedResourcesStayInsideTheirSize) {
  const std::vector<uint8_t> twoPages = Guide(2, {{1, 0, 0, 2}, {2, 0, 0, 1}}, "Cap");
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
    size_t pages;
    std::string caption;
  } rows[] = {
      {"empty", {}, false, 0, ""},
      {"one byte of the count", {3}, false, 0, ""},
      {"count only, zero pages", {0, 0}, true, 0, ""},
      {"count 0 with trailing bytes: the caption", Guide(0, {}, "Cap"), true, 0, "Cap"},
      {"count beyond the records present", Guide(9, {{1, 0, 0, 2}}, "", false), true, 1, ""},
      {"half a record", std::vector<uint8_t>(twoPages.begin(), twoPages.begin() + 2 + 8 + 5), true, 1, ""},
      {"caption without terminator", Guide(2, {{1, 0, 0, 2}, {2, 0, 0, 1}}, "Cap", false), true, 2, "Cap"},
      {"no caption at all", std::vector<uint8_t>(twoPages.begin(), twoPages.begin() + 2 + 16), true, 2, ""},
      {"count 0xFFFF over two records", Guide(0xFFFF, {{1, 0, 0, 2}, {2, 0, 0, 1}}, "", false), true, 2, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<uint8_t[]> exact(new uint8_t[row.bytes.size() ? row.bytes.size() : 1]);
    std::copy(row.bytes.begin(), row.bytes.end(), exact.get());
    GuideResource guide;
    EXPECT_EQ(ReadGuideResource(row.bytes.empty() ? nullptr : exact.get(), row.bytes.size(), guide), row.ok);
    EXPECT_EQ(guide.pages.size(), row.pages);
    EXPECT_EQ(guide.caption, row.caption);
  }
}

TEST(GuidePages, IndexStaysWithinThePages) {
  struct Row {
    size_t index;
    int step;
    size_t count;
    size_t want;
  } rows[] = {
      {0, -1, 3, 0}, {0, +1, 3, 1}, {2, +1, 3, 2}, {1, -1, 3, 0}, {0, +1, 1, 0},
      {0, -1, 0, 0}, {7, -1, 3, 2}, {7, +1, 3, 2}, {2, 0, 3, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.index) + " step " + std::to_string(row.step) + " of " + std::to_string(row.count));
    EXPECT_EQ(StepGuidePage(row.index, row.step, row.count), row.want);
  }
}

// Page flags to buttons, on a middle page, on the first page (Next becomes
// the default) and on the ends, where flags that would lead out of the
// pages are held back; and whether the page shows its picture, which a
// page of a single (still) picture does too.
TEST(GuidePages, FlagsToButtons) {
  using D = GuideDefault;
  struct Row {
    const char* name;
    uint16_t flags;
    size_t index;
    size_t count;
    GuideButtons want;
    uint16_t pictures = 0;
  } rows[] = {
      {"Next on page 0: Back off, OK hidden, Next default", 2, 0, 3, {false, false, true, true, false, D::kNext, false}},
      {"Next, Back and close in the middle", 2 | 4 | 8, 1, 3, {true, true, true, true, false, D::kNone, false}},
      {"finishing page", 1 | 4, 2, 3, {false, true, false, false, true, D::kOk, false}},
      {"Next wins over finish", 1 | 2 | 4, 1, 3, {false, true, true, true, false, D::kNone, false}},
      {"neither: Next shown, disabled", 4, 1, 3, {false, true, true, false, false, D::kNone, false}},
      {"Back asked on page 0", 2 | 4, 0, 3, {false, false, true, true, false, D::kNext, false}},
      {"Next asked on the last page", 2 | 4, 2, 3, {false, true, true, false, false, D::kNone, false}},
      {"single finishing page: OK stays the default", 1, 0, 1, {false, false, false, false, true, D::kOk, false}},
      {"one picture is shown", 2 | 4, 1, 3, {false, true, true, true, false, D::kNone, true}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GuidePage page{1, row.pictures, 0, row.flags};
    const GuideButtons got = PlanGuidePage(page, row.index, row.count);
    EXPECT_EQ(got.closeShown, row.want.closeShown);
    EXPECT_EQ(got.backEnabled, row.want.backEnabled);
    EXPECT_EQ(got.nextShown, row.want.nextShown);
    EXPECT_EQ(got.nextEnabled, row.want.nextEnabled);
    EXPECT_EQ(got.okShown, row.want.okShown);
    EXPECT_EQ(got.defaultButton, row.want.defaultButton);
    EXPECT_EQ(got.showPicture, row.want.showPicture);
  }
}

TEST(GuidePages, PictureIds) {
  const struct {
    const char* name;
    GuidePage page;
    std::vector<int32_t> ids;
  } rows[] = {
      {"no pictures", {1, 0, 589, 2}, {}},
      {"one picture", {1, 1, 511, 2}, {511}},
      {"three pictures", {1, 3, 589, 2}, {589, 590, 591}},
      {"none above 0xFFFF", {1, 4, 0xFFFE, 2}, {0xFFFE, 0xFFFF}},
      {"the last id alone", {1, 65535, 0xFFFF, 2}, {0xFFFF}},
      {"no pictures after some", {1, 0, 7, 2}, {}},
  };
  // One vector through every row, as the dialog's pages use it: each page's
  // ids replace the last page's.
  std::vector<int32_t> ids = {7, 7, 7, 7, 7};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    GuidePictureIds(row.page, ids);
    EXPECT_EQ(ids, row.ids);
  }
}

}  // namespace
}  // namespace pellark

// The dialog bases' rules: centring, the double-byte font choice and the
// rounding they share with the system's MulDiv.
#include <gtest/gtest.h>

#include "monitor/ui/base/base_model.h"

namespace pellark {
namespace {

TEST(BaseModelTest, MulDivRoundsHalfAwayFromZero) {
  // Each row reads a * b / c. 8 * 96 / 72 is 10.67 and gives 11, -792 / 96 is -8.25 and gives -8,
  // and the halves 1.5 and -1.5 move away from zero to 2 and -2. A zero divisor and a product too
  // large for the result, 0x40000000 * 4, both give -1.
  struct Row {
    int32_t a, b, c, result;
  } rows[] = {{8, 96, 72, 11}, {-11, 72, 96, -8}, {10, 96, 72, 13}, {3, 1, 2, 2}, {-3, 1, 2, -2},
              {1, 1, 0, -1}, {0x40000000, 4, 1, -1}, {7, -96, 72, -9}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.a << " " << row.b << " " << row.c);
    EXPECT_EQ(MulDivRounded(row.a, row.b, row.c), row.result);
  }
}

TEST(BaseModelTest, CentresOnTheScreen) {
  const DialogPlace p = CentreOnScreen(0, 0, 200, 100, 1024, 768);
  EXPECT_EQ(p.left, 412);
  EXPECT_EQ(p.top, 334);
  // The four numbers are edges, not a size: 1250 - 50 is 1200 wide, so left is (1024 - 1200) / 2 =
  // -88. A negative left is kept, not clamped to 0.
  const DialogPlace wide = CentreOnScreen(50, 10, 1250, 110, 1024, 768);  // wider than the screen
  EXPECT_EQ(wide.left, -88);
  EXPECT_EQ(wide.top, 334);
}

TEST(BaseModelTest, DialogFontOnDoubleByteSystems) {
  DialogFontFacts base;
  base.doubleByteSystem = true;
  base.hasFont = true;
  base.face = L"MS Sans Serif";
  base.height = -11;  // 8 points at 96 pixels per inch
  base.hasGuiFont = true;
  base.guiHeight = -12;
  // Each change edits a fresh copy of base. A height of -13 is 9.75 points, rounded to 10, and 10
  // * 96 / 72 gives 13 pixels; 12 taken as points gives 16.
  struct Row {
    const char* name;
    void (*change)(DialogFontFacts&);
    bool create;
    int32_t height;
  } rows[] = {
      {"8 points: the stock font at its own height", [](DialogFontFacts&) {}, true, -12},
      {"10 points: the stock face at 10 points", [](DialogFontFacts& f) { f.height = -13; }, true, -13},
      {"\"Helv\" counts too", [](DialogFontFacts& f) { f.face = L"Helv"; }, true, -12},
      {"a positive height is taken as points", [](DialogFontFacts& f) { f.height = 12; }, true, -16},
      {"a height of 0 keeps the stock height", [](DialogFontFacts& f) { f.height = 0; }, true, -12},
      {"another face keeps its font", [](DialogFontFacts& f) { f.face = L"Tahoma"; }, false, 0},
      {"single-byte system: no font", [](DialogFontFacts& f) { f.doubleByteSystem = false; }, false, 0},
      {"no dialog font: none", [](DialogFontFacts& f) { f.hasFont = false; }, false, 0},
      {"no stock font: none", [](DialogFontFacts& f) { f.hasGuiFont = false; }, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DialogFontFacts facts = base;
    row.change(facts);
    const DialogFontPlan plan = PlanDialogFont(facts);
    EXPECT_EQ(plan.create, row.create);
    // The height is compared only when a font is to be created; the 0 in the other rows is a
    // filler.
    if (row.create) {
      EXPECT_EQ(plan.height, row.height);
    }
  }
}

}  // namespace
}  // namespace pellark

// The status-info, display-class and ink tables, row by row, against the
// rows as this system defines them: a changed message, sound or button of
// any row fails here with the row named, whatever the other tests happen to
// exercise. The status-code table is tested from replies to numbers
// (status_code_replies_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>

#include "monitor/core/status/status_tables.h"

namespace pellark {
namespace {

// Rows are filled by position and every member is an int, so two swapped columns would still
// compile; keep this order in step with the column list above the table. nUnused has no column
// because the test expects 0 there in every row. The source and status pair is not a unique key:
// (1, 11) and (1, 47) each appear twice with different messages. The block of each source ends
// with its status -1 row.
struct InfoRow {
  int source, statusNo, simple, notifyItem, message, subMessage, displayClass, inkIndex, page, sound, buttons,
      extraButton;
};

// source, status, simple, notify item, message, sub-message, class, ink
// index, page, sound, buttons, extra button.
const InfoRow kInfoRows[] = {
    {1, 14, 12, 12, 3506, 3006, 7, -1, 0, 16010, 1601, 0},
    {1, 18, 999, 12, 3507, 3007, 1, -1, 0, 0, 1601, 0},
    {1, 34, 6, 12, 3508, 3008, 12, -1, 0, 16004, 1601, 0},
    {1, 7, 12, 12, 3509, 3009, 13, -1, 0, 16010, 1601, 0},
    {1, 6, 5, 12, 3510, 3010, 4, -1, 2, 16003, 1606, 0},
    {1, 2, 10, 12, 3524, 3024, 2, 0, 1, 16008, 1612, 0},
    {1, 25, 10, 12, 3533, 3029, 2, 0, 1, 16008, 1612, 0},
    {1, 76, 10, 12, 3536, 3032, 2, 0, 1, 16008, 1612, 0},
    {1, 77, 10, 12, 3597, 3103, 2, 0, 1, 16008, 1612, 0},
    {1, 49, 12, 12, 3566, 3062, 2, -1, 1, 16010, 1612, 0},
    {1, 5, 3, 12, 3512, 3012, 11, -1, 0, 16001, 1606, 0},
    {1, 59, 12, 12, 3513, 3013, 7, -1, 0, 16010, 1601, 0},
    {1, 35, 12, 12, 3542, 3038, 9, -1, 0, 16010, 1606, 0},
    {1, 67, 12, 12, 3577, 3073, 9, -1, 0, 16010, 1601, 0},
    {1, 36, 3, 12, 3543, 3039, 15, -1, 0, 16001, 1601, 0},
    {1, 88, 12, 12, 3532, 3028, 7, 3, 1, 16010, 1601, 0},
    {1, 37, 12, 12, 3544, 3040, 15, -1, 0, 16010, 1601, 0},
    {1, 38, 12, 12, 3545, 3041, 13, 1, 0, 16010, 1601, 0},
    {1, 39, 12, 12, 3546, 3042, 7, -1, 0, 16010, 1601, 0},
    {1, 40, 3, 12, 3547, 3043, 9, -1, 0, 16001, 1601, 0},
    {1, 41, 3, 12, 3548, 3044, 15, -1, 0, 16001, 1601, 0},
    {1, 43, 6, 12, 3550, 3046, 16, -1, 0, 16004, 1601, 0},
    {1, 44, 10, 12, 3551, 3047, 2, 0, 1, 16008, 1601, 0},
    {1, 60, 12, 12, 3567, 3063, 7, -1, 0, 16010, 1601, 0},
    {1, 89, 12, 12, 3569, 3065, 7, 3, 1, 16010, 1601, 0},
    {1, 63, 12, 12, 3570, 3066, 7, -1, 0, 16010, 1601, 0},
    {1, 68, 12, 12, 3578, 3074, 16, -1, 0, 16004, 1601, 0},
    {1, 69, 12, 12, 3579, 3075, 7, -1, 0, 16010, 1601, 0},
    {1, 70, 12, 12, 3580, 3076, 7, -1, 0, 16010, 1601, 0},
    {1, 71, 12, 12, 3581, 3078, 7, -1, 0, 16010, 1601, 0},
    {1, 79, 12, 12, 4010, 3104, 18, -1, 0, 16010, 1601, 0},
    {1, 90, 12, 12, 3589, 3086, 7, 3, 1, 16010, 1601, 0},
    {1, 91, 12, 12, 3590, 3087, 7, 3, 1, 16010, 1601, 0},
    {1, 92, 12, 12, 4014, 3108, 7, 3, 1, 16010, 1601, 0},
    {1, 93, 12, 12, 4015, 3109, 7, 3, 1, 16010, 1601, 0},
    {1, 94, 6, 12, 4016, 3110, 12, -1, 0, 16004, 1601, 0},
    {1, 95, 12, 12, 4017, 3111, 7, 3, 1, 16010, 1601, 0},
    {1, 96, 10, 12, 4018, 3112, 2, 0, 1, 16008, 1612, 0},
    {1, 97, 12, 12, 4019, 3113, 7, -1, 0, 16010, 1601, 0},
    {1, 98, 12, 12, 4020, 3114, 7, -1, 0, 16010, 1601, 0},
    {1, 9, 12, 12, 3514, 3014, 7, -1, 0, 16010, 1601, 0},
    {1, 11, 999, 999, 3502, 3002, 1, -1, 0, 0, 1600, 0},
    {1, 11, 999, 999, 3503, 3003, 1, -1, 0, 0, 1600, 0},
    {1, 1, 1, 1, 3504, 3004, 1, -1, 0, 0, 1600, 0},
    {1, 50, 2, 12, 3505, 3005, 7, -1, 0, 16000, 1601, 0},
    {1, 45, 1, 1, 3552, 3048, 1, -1, 0, 0, 1601, 0},
    {1, 10, 1, 1, 3523, 3023, 1, -1, 0, 0, 1601, 0},
    {1, 81, 1, 502, 4012, 3106, 1, -1, 0, 0, 1601, 0},
    {1, 102, 2, 12, 4033, 3123, 7, -1, 0, 16000, 1601, 0},
    {1, 47, 1, 1, 3574, 3070, 1, -1, 0, 0, 1601, 0},
    {1, 47, 1, 1, 3575, 3071, 1, -1, 0, 0, 1601, 0},
    {1, 82, 13, 13, 3591, 3088, 8, -1, 0, 16011, 1601, 0},
    {1, 85, 13, 13, 3594, 3091, 8, -1, 0, 16011, 1601, 1616},
    {1, 83, 13, 13, 3592, 3089, 8, -1, 0, 16011, 1601, 0},
    {1, 86, 13, 13, 3595, 3092, 8, -1, 0, 16011, 1601, 1616},
    {1, 84, 13, 13, 3593, 3090, 8, -1, 0, 16011, 1601, 0},
    {1, 87, 13, 13, 3596, 3093, 8, -1, 0, 16011, 1601, 1616},
    {1, 20, 9, 9, 3555, 3051, 5, 0, 1, 16007, 1601, 0},
    {1, 51, 9, 9, 3556, 3052, 5, 0, 1, 16008, 1601, 0},
    {1, 48, 6, 13, 3557, 3053, 17, -1, 0, 16004, 1601, 0},
    {1, 99, 13, 501, 3541, 3036, 8, 3, 1, 16011, 1601, 0},
    {1, 64, 13, 501, 3571, 3067, 8, -1, 0, 16011, 1601, 0},
    {1, 100, 13, 501, 3572, 3068, 8, 3, 1, 16011, 1601, 0},
    {1, 101, 13, 501, 4021, 3115, 8, 3, 1, 16011, 1601, 0},
    {1, 16, 12, 12, 3525, 3025, 7, -1, 0, 16010, 1601, 0},
    {1, 21, 11, 11, 3528, 2002, 6, -1, 0, 16009, 1601, 0},
    {1, 22, 14, 14, 3528, 2002, 6, -1, 0, 16009, 1601, 0},
    {1, 72, 12, 12, 3582, 3079, 7, -1, 0, 16010, 1600, 1614},
    {1, -1, 12, 12, 3529, 2101, 7, -1, 0, 16010, 1601, 0},
    {2, 22, 11, 11, 3529, 2101, 6, -1, 0, 16009, 1601, 0},
    {2, -1, 11, 11, 3530, 2102, 6, -1, 0, 16009, 1601, 0},
    {0, 1000, 1, 1, 3527, 2001, 1, -1, 0, 0, 1600, 0},
    {0, -1, 11, 11, 3528, 2002, 6, -1, 0, 16009, 1600, 0},
};

// Filled by position like InfoRow, one member for each column of a display class.
struct ClassRow {
  int id, level, kind, iconId, animationId, flag;
};

// There is no id 14, so an id is not simply its index plus one: class 13 sits at index 12 and
// class 15 at index 13. Each displayClass number in kInfoRows is an id from this list, so a class
// removed here would leave status rows pointing at nothing.
const ClassRow kClassRows[] = {
    {1, 511, 1, 759, 0, 0},
    {2, 512, 1, 761, 0, 1},
    {3, 512, 1, 760, 770, 1},
    {4, 512, 1, 752, 0, 1},
    {5, 510, 1, 761, 0, 1},
    {6, 512, 1, 750, 0, 1},
    {7, 512, 1, 758, 0, 1},
    {8, 510, 1, 758, 0, 1},
    {9, 512, 1, 760, 0, 1},
    {10, 512, 1, 758, 0, 1},
    {11, 512, 1, 760, 0, 1},
    {12, 512, 1, 762, 810, 1},
    {13, 512, 1, 758, 772, 1},
    {15, 512, 1, 751, 0, 1},
    {16, 512, 1, 762, 0, 1},
    {17, 510, 1, 762, 0, 1},
    {18, 512, 1, 758, 826, 1},
};

// One expected ink; slot repeats the row's own index, which ties the order of the rows to the
// numbers in them.
struct InkRow {
  int slot, colourKey, inkCode, inkColourByte, colourCode;
};

// The ink codes are all different, but colour byte 0x00 appears twice, in slot 2 with code 0x0B
// and in slot 7 with code 0x01. A lookup by colour byte alone therefore depends on where it
// starts, and moving either row can change which ink it finds.
const InkRow kInkRows[] = {
    {0, 5, 0x07, 0x05, 6},
    {1, 12, 0x0F, 0x0C, 12},
    {2, 8, 0x0B, 0x00, 1},
    {3, 7, 0x0A, 0x08, 8},
    {4, 4, 0x06, 0x04, 5},
    {5, 1, 0x03, 0x01, 2},
    {6, 2, 0x04, 0x02, 3},
    {7, 0, 0x01, 0x00, 1},
    {8, 3, 0x05, 0x03, 4},
};

// Compares by index, so the order of the rows is checked along with their contents. Inserting a
// row in the middle of only one table makes the count check fail first.
TEST(StatusTableRows, StatusInfoTable) {
  // Has to be an ASSERT: the loop indexes both arrays up to kStatusInfoRows and would run past the
  // end of kInfoRows if that were shorter. This table has no extra end row, unlike the two in the
  // next test.
  ASSERT_EQ(sizeof(kInfoRows) / sizeof(kInfoRows[0]), kStatusInfoRows);
  for (size_t i = 0; i < kStatusInfoRows; ++i) {
    const InfoRow& want = kInfoRows[i];
    const StatusInfoRow& got = StatusInfoTable[i];
    // Rows are numbered from 1, and the number tells apart rows that share a source and status.
    // Index 41 is reported as row 42 (source 1, status 11), and index 42 as row 43 with the same
    // pair.
    SCOPED_TRACE(testing::Message() << "status-info row " << i + 1 << " (source " << want.source << ", status "
                                    << want.statusNo << ")");
    EXPECT_EQ(got.nSource, want.source);
    EXPECT_EQ(got.nStatusNo, want.statusNo);
    EXPECT_EQ(got.nSimpleStatusNo, want.simple);
    EXPECT_EQ(got.nNotifyItem, want.notifyItem);
    EXPECT_EQ(got.nMessageId, want.message);
    EXPECT_EQ(got.nSubMessageId, want.subMessage);
    EXPECT_EQ(got.nDisplayClass, want.displayClass);
    EXPECT_EQ(got.nInkIndex, want.inkIndex);
    EXPECT_EQ(got.nTroublePage, want.page);
    EXPECT_EQ(got.nUnused, 0);
    EXPECT_EQ(got.nSoundId, want.sound);
    EXPECT_EQ(got.nButtons, want.buttons);
    EXPECT_EQ(got.nExtraButton, want.extraButton);
  }
}

// Both tables carry one end row beyond the expected ones, so the loops cover the listed rows and
// the end row is checked separately.
TEST(StatusTableRows, DisplayClassAndInkTables) {
  const size_t classes = sizeof(kClassRows) / sizeof(kClassRows[0]);
  // 17 listed classes plus the end row make 18. Stopping on a mismatch also keeps the read at
  // index classes below inside the table.
  ASSERT_EQ(classes + 1, kDisplayClassRows);
  for (size_t i = 0; i < classes; ++i) {
    SCOPED_TRACE(testing::Message() << "display class " << kClassRows[i].id);
    const DisplayClassRow& got = DisplayClassTable[i];
    EXPECT_EQ(got.nId, kClassRows[i].id);
    EXPECT_EQ(got.nLevel, kClassRows[i].level);
    EXPECT_EQ(got.nKind, kClassRows[i].kind);
    EXPECT_EQ(got.nIconId, kClassRows[i].iconId);
    EXPECT_EQ(got.nAnimationId, kClassRows[i].animationId);
    EXPECT_EQ(got.bFlag, kClassRows[i].flag);
  }
  // Id 0 marks the end, which works because no listed class uses it. The other members of the end
  // row are left unchecked.
  EXPECT_EQ(DisplayClassTable[classes].nId, 0);
  const size_t inks = sizeof(kInkRows) / sizeof(kInkRows[0]);
  // Nine inks plus the end row make 10; as above, a mismatch stops the test before anything is
  // read by index.
  ASSERT_EQ(inks + 1, kInkTableRows);
  for (size_t i = 0; i < inks; ++i) {
    SCOPED_TRACE(testing::Message() << "ink slot " << kInkRows[i].slot);
    const InkTableRow& got = InkTable[i];
    EXPECT_EQ(got.slot, kInkRows[i].slot);
    EXPECT_EQ(got.colourKey, kInkRows[i].colourKey);
    EXPECT_EQ(got.inkCode, kInkRows[i].inkCode);
    EXPECT_EQ(got.inkColourByte, kInkRows[i].inkColourByte);
    EXPECT_EQ(got.colourCode, kInkRows[i].colourCode);
  }
  // The end row must not look like an ink: no listed row has slot or colour key -1, code 255 or
  // colour byte 0xFFFF. That last value also means inkColourByte has to be wider than one byte,
  // despite its name.
  const InkTableRow& end = InkTable[inks];
  EXPECT_EQ(end.slot, -1);
  EXPECT_EQ(end.colourKey, -1);
  EXPECT_EQ(end.inkCode, 255);
  EXPECT_EQ(end.inkColourByte, 0xFFFF);
  EXPECT_EQ(end.colourCode, 0);
}

}  // namespace
}  // namespace pellark

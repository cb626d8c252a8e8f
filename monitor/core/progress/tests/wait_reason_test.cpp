/*
 * Checks the two wait-reason rules as tables of plain words, with no window or thread. One table
 * fixes which single bit is picked from a word, the other which cleared bits are reported back.
 * Each row stands alone, so a new case is just a new row.
 */
#include "monitor/core/progress/wait_reason.h"

#include <gtest/gtest.h>

namespace pellark {
namespace {

// Rows set competing bits together to pin the order. In 0x40A the bits 0x400, 0x8 and 0x2 are set;
// the 0x200 step comes first and falls back to 0x8, so 0x8 wins over 0x400.
TEST(WaitReasonTest, PicksByPriority) {
  struct Row {
    const char* name;
    uint32_t word;
    uint32_t picked;
  } const rows[] = {
      {"empty word", 0, 0},
      {"0x1 before everything", 0xFFFFFFFF, 0x1},
      {"0x4000 before 0x8000", 0xC000, 0x4000},
      {"0x8000 before 0x40", 0x8040, 0x8000},
      {"0x40 before 0x80", 0xC0, 0x40},
      {"0x80 before 0x100", 0x180, 0x80},
      {"0x100 before 0x20", 0x120, 0x100},
      {"0x20 when 0x100 is clear", 0x20 | 0x20000 | 0x10, 0x20},
      {"0x20000 before 0x10", 0x20010, 0x20000},
      {"0x10 when 0x20000 is clear", 0x210, 0x10},
      {"0x200 before 0x8", 0x208, 0x200},
      {"0x8 when 0x200 is clear", 0x40A, 0x8},
      {"0x400 before 0x2", 0x402, 0x400},
      {"0x2 when 0x400 is clear", 0x2006, 0x2},
      {"0x4 before 0x2000", 0x2004, 0x4},
      {"0x2000 alone", 0x2000, 0x2000},
      {"otherwise the lowest set bit", 0x40010000, 0x10000},
      {"the top bit alone", 0x80000000, 0x80000000},
      {"the ink-set case after auto-clear", 0x28, 0x20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.picked, PickWaitReason(row.word));
  }
}

// The exception is for an exact change, not for a bit: 0x23 to 0x01 clears 0x22, which goes back
// whole, 0x20 included.
TEST(WaitReasonTest, WritesBackClearedBitsExceptTheInterfacesOwn) {
  struct Row {
    const char* name;
    uint32_t before;
    uint32_t after;
    uint32_t written;
  } const rows[] = {
      {"nothing cleared", 0x21, 0x21, 0},
      {"0x20 alone cleared stays with the interface", 0x21, 0x01, 0},
      {"0x1 cleared goes back", 0x21, 0x20, 0x1},
      {"0x20000 alone cleared stays", 0x20001, 0x1, 0},
      {"0x20 together with another bit goes back", 0x23, 0x01, 0x22},
      {"0x20 and 0x20000 together go back", 0x20020, 0, 0x20020},
      {"everything cleared", 0x8011, 0, 0x8011},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.written, WaitBitsToWriteBack(row.before, row.after));
  }
}

}  // namespace
}  // namespace pellark

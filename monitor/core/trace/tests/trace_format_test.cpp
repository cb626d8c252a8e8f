// The trace line's prefix and dump, which need no file.
#include <gtest/gtest.h>

#include "monitor/core/trace/trace_format.h"

namespace pellark {
namespace {

// Minutes run on past the hour: 3723004 / 60000 is 62, and the remaining 3004 ms give 03.004. The
// id widths are minimums, so 0x12345 prints all five digits.
TEST(TraceFormatTest, Prefix) {
  const struct {
    uint32_t pid, tid, tick;
    const wchar_t* expected;
  } rows[] = {
      {0x1A, 0x2B, 3723004, L"001A;002B;   62:03.004; "},
      {0x12345, 0xFFFFFFFF, 0, L"12345;FFFFFFFF;    0:00.000; "},
      {1, 2, 59999, L"0001;0002;    0:59.999; "},
      {1, 2, 0xFFFFFFFF, L"0001;0002;71582:47.295; "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tick);
    EXPECT_EQ(FormatTracePrefix(row.pid, row.tid, row.tick), row.expected);
  }
}

TEST(TraceFormatTest, IndentAndDump) {
  EXPECT_EQ(TraceIndent(0), L"");
  EXPECT_EQ(TraceIndent(3), L"      ");
  // A negative depth gives no blanks, where a bare cast would ask for a huge string.
  EXPECT_EQ(TraceIndent(-1), L"");
  const uint8_t bytes[] = {0x01, 0xAB, 0xFF};
  EXPECT_EQ(FormatTraceDump(L"Binary_Data:", bytes, 3), L"Binary_Data:01 AB FF\n");
  // Without bytes the title and the line feed remain.
  EXPECT_EQ(FormatTraceDump(L"T:", bytes, 0), L"T:\n");
}

}  // namespace
}  // namespace pellark

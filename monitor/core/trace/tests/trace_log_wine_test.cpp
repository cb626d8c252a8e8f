// The trace file: where it lies, its byte-order mark, the line prefix, the
// indentation of nested scopes, dumps, and silence when it is off.
#include <gtest/gtest.h>

#include <windows.h>

#include <cwchar>

#include "testing/harness/pellark/trace_capture.h"
#include "monitor/core/trace/trace_format.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

using pellark_test::TraceCapture;

// Takes the calling thread's ids, so it matches only lines of scopes opened on that same thread.
std::wstring Prefix(uint32_t tick) {
  return FormatTracePrefix(::GetCurrentProcessId(), ::GetCurrentThreadId(), tick);
}

TEST(TraceLogTest, FirstLineCreatesTheFileWithByteOrderMark) {
  TraceCapture capture;
  capture.clock().ticks = 3723004;
  EXPECT_FALSE(capture.LogExists());
  {
    // The constructor writes the empty line, the dashes and the name before it raises the depth,
    // so these three stand unindented and the Printf text gets two blanks.
    CTraceScope scope(L"CGetPrinterStatus::ProcMain");
    scope.Printf(L"PrinterName = %ls\n", L"Test Printer A");
  }
  std::vector<uint8_t> bytes = capture.Bytes();
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  const std::wstring p = Prefix(3723004);
  EXPECT_NE(p.find(L";   62:03.004; "), std::wstring::npos);
  EXPECT_EQ(capture.Text(), p + L"\n" + p + L"---\n" + p + L"CGetPrinterStatus::ProcMain\n" + p +
                                L"  PrinterName = Test Printer A\n");
  // A second scope appends; the mark is written once.
  { CTraceScope again(L"Again"); }
  bytes = capture.Bytes();
  int marks = 0;
  // Steps by whole UTF-16 units, so an FF FE pair lying across two characters does not count as a
  // mark.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) marks += bytes[i] == 0xFF && bytes[i + 1] == 0xFE;
  EXPECT_EQ(marks, 1);
}

TEST(TraceLogTest, NestedScopesIndentByTwoBlanks) {
  TraceCapture capture;
  capture.clock().ticks = 1000;
  {
    CTraceScope outer(L"Outer");
    outer.Printf(L"outer line\n");
    {
      CTraceScope inner(L"Inner");
      inner.Printf(L"value : %d\n", -5);
    }
    // Inner's destructor has lowered the depth to 1 again, so this line is back at two blanks.
    outer.Printf(L"back\n");
  }
  const std::wstring p = Prefix(1000);
  // Inner's empty line, dashes and name carry two blanks, since they are written while the depth
  // is still Outer's 1.
  EXPECT_EQ(capture.Text(), p + L"\n" + p + L"---\n" + p + L"Outer\n" + p + L"  outer line\n" + p + L"  \n" + p +
                                L"  ---\n" + p + L"  Inner\n" + p + L"    value : -5\n" + p + L"  back\n");
}

TEST(TraceLogTest, DumpAndOutsideTextStaysLiteral) {
  TraceCapture capture;
  {
    CTraceScope scope(nullptr);
    const uint8_t bytes[] = {0x01, 0xAB, 0xFF};
    scope.DumpBinary(bytes, 3, 1, L"Binary_Data:");
    scope.DumpStatusReply(bytes, 2, 1);
    // DumpBinary returns before it formats; FormatTraceDump alone would give the title and a line
    // feed for zero bytes.
    scope.DumpBinary(bytes, 0, 1, L"Empty:");  // nothing
    scope.DumpBinary(nullptr, 3, 1, L"Null:");   // nothing
    scope.Printf(L"PrinterName = %ls\n", L"100%s%n%d");
  }
  const std::wstring text = capture.Text();
  EXPECT_NE(text.find(L"Binary_Data:01 AB FF\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"Binary Status Reply:01 AB\n"), std::wstring::npos);
  EXPECT_EQ(text.find(L"Empty:"), std::wstring::npos);
  EXPECT_EQ(text.find(L"Null:"), std::wstring::npos);
  EXPECT_NE(text.find(L"PrinterName = 100%s%n%d\n"), std::wstring::npos);
  // A null name writes only the blank line and the dashes.
  EXPECT_EQ(text.find(L"---\n"), text.rfind(L"---\n"));
}

TEST(TraceLogTest, LongLinesAreWrittenWhole) {
  TraceCapture capture;
  // Forces FormatV to retry: the finished text has 5010 characters, too many for buffers of 512
  // and 2048, and fits at 8192.
  std::wstring longText(5000, L'x');
  {
    CTraceScope scope(nullptr);
    scope.Printf(L"Status : %ls\n", longText.c_str());
  }
  EXPECT_TRUE(capture.Contains(L"Status : " + longText + L"\n"));
}

TEST(TraceLogTest, NothingWithoutTheLogFolder) {
  // CreateFileW makes no missing folders, so AppendLine gets no handle and drops the line without
  // an error.
  TraceCapture capture(false);
  {
    CTraceScope scope(L"Scope");
    scope.Printf(L"text\n");
  }
  EXPECT_FALSE(capture.LogExists());
}

TEST(TraceLogTest, NothingWhenSwitchedOff) {
  TraceCapture capture;
  // The switch must go off before the scope opens, because the constructor reads it once and
  // leaves the path empty, which the later calls test.
  SetTraceEnabled(false);
  {
    CTraceScope scope(L"Scope");
    EXPECT_FALSE(scope.active());
    scope.Printf(L"text\n");
    scope.DumpBinary("ab", 2, 1, L"T:");
  }
  EXPECT_FALSE(capture.LogExists());
}

TEST(TraceLogTest, ChannelsKeepTheirOwnDepth) {
  TraceCapture capture;
  CTraceScope outer(L"Outer", 0);
  CTraceScope other(L"Other", 1);
  other.Printf(L"channel one\n");
  CTraceScope odd(L"Odd", 7);  // counts as channel 0
  odd.Printf(L"channel zero\n");
  const std::wstring text = capture.Text();
  // The prefix ends in a semicolon and a blank, so matching it together with the indentation pins
  // the exact depth: 1 on channel 1, and 2 on channel 0 after Outer and Odd.
  EXPECT_NE(text.find(L"; " L"  channel one\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"; " L"    channel zero\n"), std::wstring::npos);
}

TEST(TraceLogTest, FilePath) {
  pellark_test::FolderSource none(L"");
  {
    common::SeamSlot<TraceFolderSource>::Override use(TraceFolderSeam(), none);
    EXPECT_EQ(TraceFilePath(), L"C:\\RKV4.LOG");
  }
  std::wstring path = TraceFilePath();
  const std::wstring tail = L"\\NAVIR\\RKV3\\RKV4.LOG";
  // Keeps the subtraction below from wrapping. The folder differs between systems, so only the
  // tail is compared.
  ASSERT_GT(path.size(), tail.size());
  EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
}

}  // namespace
}  // namespace pellark

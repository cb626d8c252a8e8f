// The text rules of the export helpers: decimal texts, friendly names,
// the device ID's model and object names made from printer names.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "monitor/core/helpers/decimal_text.h"
#include "monitor/core/helpers/printer_names.h"

namespace pellark {
namespace {

// Cuts each character to one byte, which is enough for the plain ASCII rows it labels in failure
// messages.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(DecimalText, ReadsOnlyWholeNumbersThatFit) {
  struct Row {
    const wchar_t* text;
    bool ok;
    int32_t value;
  };
  // Blanks around the number and a leading plus are accepted. The two limits of 32 bits are tested
  // from both sides, so an overflow must fail and may not wrap or stop at the limit.
  const Row rows[] = {
      {L"10", true, 10},
      {L" 30 ", true, 30},
      {L"+7", true, 7},
      {L"-1", true, -1},
      {L"0", true, 0},
      {L"2147483647", true, 2147483647},
      {L"-2147483648", true, INT32_MIN},
      {L"2147483648", false, 0},        // one past the top
      {L"-2147483649", false, 0},       // one past the bottom
      {L"99999999999999999999", false, 0},
      {L"", false, 0},
      {L" ", false, 0},
      {L"-", false, 0},
      {L"12abc", false, 0},             // trailing text is not a number
      {L"1 2", false, 0},
      {L"0x10", false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.text));
    // A start value that no row uses: on failure it must still be there, which shows that the
    // output is written for a good number alone. The value column of a failing row is not looked
    // at.
    int32_t value = 12345;
    EXPECT_EQ(ParseDecimal(row.text, value), row.ok);
    EXPECT_EQ(value, row.ok ? row.value : 12345);
  }
}

TEST(DecimalText, TextBeforeComma) {
  // Cutting at the comma is what turns a text such as "10,5" into one that ParseDecimal accepts,
  // as it refuses trailing text.
  EXPECT_EQ(TextBeforeComma(L"10,5"), L"10");
  EXPECT_EQ(TextBeforeComma(L"30"), L"30");
  EXPECT_EQ(TextBeforeComma(L",5"), L"");
  EXPECT_EQ(TextBeforeComma(L""), L"");
}

TEST(PrinterNames, SplitFriendlyName) {
  struct Row {
    const wchar_t* source;
    const wchar_t* name;
  };
  // The cut at the comma comes first and the blank is dropped from what remains. A text without a
  // comma goes through the same trimming, so a single blank ends up empty.
  const Row rows[] = {
      {L"Printer A ,on port", L"Printer A"},
      {L"Printer B", L"Printer B"},
      {L"Printer C  ,USB001", L"Printer C "},  // only one trailing blank goes
      {L"Printer D\t,x", L"Printer D"},         // any control character counts as blank
      {L"Printer E,a,b", L"Printer E"},
      {L",USB001", L""},
      {L"", L""},
      {L" ", L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.source));
    EXPECT_EQ(SplitFriendlyName(row.source), row.name);
  }
}

TEST(PrinterNames, SplitIntoBufferTakesItsSize) {
  // Exactly the nine characters of "Printer A" and the terminator.
  wchar_t buffer[10];
  EXPECT_EQ(SplitPrinterFriendlyName(L"Printer A ,USB001", buffer, 10), 1);
  EXPECT_EQ(std::wstring(buffer), L"Printer A");
  EXPECT_EQ(SplitPrinterFriendlyName(L"Printer AB,USB001", buffer, 10), 0);  // ten characters do not fit ten
  EXPECT_EQ(std::wstring(buffer), L"");
  // The function is told of two characters while the array has four, so the last two show any
  // write past the limit.
  wchar_t guard[4] = {L'x', L'x', L'x', L'x'};
  EXPECT_EQ(SplitPrinterFriendlyName(L"abcdef", guard, 2), 0);
  EXPECT_EQ(guard[0], L'\0');
  EXPECT_EQ(guard[2], L'x');  // nothing written past the given size
  // One character is enough for an empty name, as the terminator is all that is stored.
  EXPECT_EQ(SplitPrinterFriendlyName(L"", buffer, 1), 1);
  EXPECT_EQ(std::wstring(buffer), L"");
  EXPECT_EQ(SplitPrinterFriendlyName(nullptr, buffer, 10), 0);
  EXPECT_EQ(SplitPrinterFriendlyName(L"a", nullptr, 10), 0);
  // With a size of 0 not even the terminator has room, so nothing may be written.
  EXPECT_EQ(SplitPrinterFriendlyName(L"a", buffer, 0), 0);
}

TEST(PrinterNames, ReplaceBackslashes) {
  // The literal's doubled backslashes are escapes: the text starts with two of them and has a
  // third before the queue.
  EXPECT_EQ(ReplaceBackslashes(L"\\\\server\\queue"), L"//server/queue");
  EXPECT_EQ(ReplaceBackslashes(L"plain"), L"plain");
}

TEST(PrinterNames, DeviceModelComparesWithoutCase) {
  struct Row {
    const wchar_t* deviceId;
    const wchar_t* model;
    ModelMatch match;
  };
  // The whole field must equal the model, so "ABC 12" is another model than "ABC 1" although it
  // begins with it. An empty field counts as no model even when the given model is empty too.
  const Row rows[] = {
      {L"MFG:X;MDL:ABC 1;CMD:Y;", L"abc 1", ModelMatch::kSame},
      {L"MDL:ABC 1;", L"ABC 1", ModelMatch::kSame},
      {L"MDL:ABC 2;", L"ABC 1", ModelMatch::kOther},
      {L"MDL:ABC 12;", L"ABC 1", ModelMatch::kOther},
      {L"MFG:X;CMD:Y;", L"ABC 1", ModelMatch::kNoModel},
      {L"MDL:ABC 1", L"ABC 1", ModelMatch::kNoModel},  // field without its end
      {L"MDL:;", L"", ModelMatch::kNoModel},
      {L"", L"ABC 1", ModelMatch::kNoModel},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.deviceId));
    EXPECT_EQ(MatchDeviceModel(row.deviceId, row.model), row.match);
  }
}

}  // namespace
}  // namespace pellark

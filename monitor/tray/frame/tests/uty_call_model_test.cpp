#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "monitor/tray/frame/uty_call_model.h"

namespace quillon {
namespace {

TEST(TrayUtilityRules, ParameterAndEntries) {
  std::wstring library;
  int32_t id = 0;
  ASSERT_TRUE(ParseUtilityParam(L"C:\\U\\util.dll /U2", library, id));
  EXPECT_EQ(library, L"C:\\U\\util.dll");
  EXPECT_EQ(id, 2);
  EXPECT_FALSE(ParseUtilityParam(L"C:\\U\\util.dll /u2", library, id));

  // The number is decimal whatever its leading characters: no octal, no hexadecimal.
  const struct {
    const wchar_t* param;
    int32_t id;
  } numbers[] = {{L"u.dll /U08", 8}, {L"u.dll /U0x3", 0}, {L"u.dll /U12", 12}};
  for (const auto& row : numbers) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(row.param)));
    id = -1;
    ASSERT_TRUE(ParseUtilityParam(row.param, library, id));
    EXPECT_EQ(id, row.id);
  }

  struct Row {
    int32_t id;
    const char* name;
    bool called;
  } rows[] = {{1, "UtPrintNozzleTestPatternW", true}, {2, "UtCleanHeadW", true},     {3, "UtAlignGapW", true},
              {5, "UtInkReplacementW", false},        {11, "UtAutoCleanHeadW", true}, {13, "WndMaintenanceTankReplacementW", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const UtilityExport* entry = FindUtilityExport(row.id);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, row.name);
    EXPECT_EQ(entry->called, row.called);
  }
  EXPECT_EQ(FindUtilityExport(0), nullptr);
  EXPECT_EQ(FindUtilityExport(14), nullptr);
}

}  // namespace
}  // namespace quillon

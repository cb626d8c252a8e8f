/*
 * Turns a utility item's value into a library path and an id, then finds the export for that id in
 * a fixed table.
 */
#include "monitor/tray/frame/uty_call_model.h"

#include <cwchar>

namespace quillon {

namespace {

// Rows with `called` false have null log texts, so test `called` before using them.
const UtilityExport kUtilityExports[] = {
    {1, "UtPrintNozzleTestPatternW", true, L"Enter pfPrintNozzleW", L"Exit pfPrintNozzleW"},
    {2, "UtCleanHeadW", true, L"Enter pfCleaningW", L"Exit pfCleaningW"},
    {3, "UtAlignGapW", true, L"Enter pfAlignGapW", L"Exit pfAlignGapW"},
    {4, "WndInkReplacementW", false, nullptr, nullptr},
    {5, "UtInkReplacementW", false, nullptr, nullptr},
    {6, "UtSetupW", false, nullptr, nullptr},
    {7, "UtAbsInkRepW", false, nullptr, nullptr},
    {8, "UtSetupfromRkvW", false, nullptr, nullptr},
    {9, "UtAlignCutterW", false, nullptr, nullptr},
    {10, "UtCleanCutterW", false, nullptr, nullptr},
    {11, "UtAutoCleanHeadW", true, L"Enter pfAutoCleanHeadW", L"Exit pfAutoCleanHeadW"},
    {12, "UtSetupAutoCleanHeadW", false, nullptr, nullptr},
    {13, "WndMaintenanceTankReplacementW", false, nullptr, nullptr},
};

}  // namespace

bool ParseUtilityParam(const std::wstring& param, std::wstring& library, int32_t& id) {
  // The first " /U" counts, in this case only: "ut.dll /U2" gives "ut.dll" and 2. Without digits
  // after it the id is 0, which no row has.
  const size_t at = param.find(L" /U");
  if (at == std::wstring::npos) return false;
  library = param.substr(0, at);
  const std::wstring number = param.substr(at + 3);
  const long value = std::wcstol(number.c_str(), nullptr, 10);
  // Clamped rather than cut, so that where long has 64 bits a huge number cannot wrap round to a
  // valid id.
  id = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
  return true;
}

const UtilityExport* FindUtilityExport(int32_t id) {
  for (const UtilityExport& entry : kUtilityExports) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

}  // namespace quillon

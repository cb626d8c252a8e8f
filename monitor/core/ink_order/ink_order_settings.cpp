/*
 * Answers the prompt's questions from the Windows registry, with texts read from the ordering key
 * of the driver named in the call. The automatic-offer switch lives under the path info_ holds at
 * that moment, while target values go to a path looked up by printer name.
 */
#include "monitor/core/ink_order/ink_order_settings.h"

#include "monitor/core/ink_order/ink_order.h"
#include "monitor/core/targets/target_records.h"

namespace pellark {

bool Win32InkOrderSettings::ReadUrlText(const std::wstring& driver, const wchar_t* name, uint32_t maxBytes,
                                        std::wstring& out) const {
  return InkOrderUrlKey(driver).ReadText(name, maxBytes, out);
}

bool Win32InkOrderSettings::IsEnablePopup() const {
  // The switch does not depend on the ordering program or the tank type.
  return CInkOrder(info_, std::wstring(), std::wstring()).IsEnablePopup(info_.CurrentUserKey);
}

void Win32InkOrderSettings::SetEnablePopup(uint32_t value) {
  CRegistryKey record(HKEY_CURRENT_USER, info_.CurrentUserKey.c_str(), false, KEY_ALL_ACCESS);
  record.SetDword(L"IoEnablePopup", value);
}

bool Win32InkOrderSettings::WriteTargetValue(const std::wstring& printer, const std::wstring& name, uint32_t value) {
  std::wstring path;
  // A return of 0 means the lookup filled `path`; any other result ends here, before a key is
  // opened on an empty path.
  if (GetTargetPrnKey(printer, kTargetByPrinter, path) != 0) return false;
  CRegistryKey record(HKEY_CURRENT_USER, path.c_str(), false, KEY_ALL_ACCESS);
  return record.IsOpen() && record.SetDword(name.c_str(), value) == 1;
}

}  // namespace pellark

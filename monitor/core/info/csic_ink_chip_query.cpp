#include "monitor/core/info/csic_ink_chip_query.h"

#include "monitor/core/cartridge/win32_cartridge_sources.h"
#include "monitor/core/status_platform/win32_status_services.h"

namespace pellark {

int CsicInkChipQuery::CheckComInkStatus(const std::wstring& printer, const std::wstring& profile) {
  profile_ = profile;
  CsicIIStatusCheck check(profile, base_, loop_);
  const int result = check.CheckComInkStatus(printer, false, false);
  // What the check leaves is kept whatever it answered: a failed check
  // leaves nothing set, and the caller reads none of it then.
  check.GetCheckResult(flags_, sizeof flags_);
  check.GetCsicRecords(records_, kCsicSlots);
  availability_ = static_cast<uint32_t>(check.CountedSlots());
  const StatusBuff* status = check.GetPrinterStatus();
  for (size_t k = 0; k < kCsicSlots; ++k) inkCodes_[k] = status ? status->wInkCode[k] : 0;
  return result;
}

void CsicInkChipQuery::InkCodes(uint16_t (&out)[kCsicSlots]) const {
  for (size_t k = 0; k < kCsicSlots; ++k) out[k] = inkCodes_[k];
}

std::wstring CsicInkChipQuery::CartridgeName(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(kCsicSlots)) return std::wstring();
  return GetCartridgeName(Win32ProfileReader(), Win32StatusTexts(), profile_, records_[slot]);
}

}  // namespace pellark

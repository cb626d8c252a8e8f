// Any texts as the dates the cartridge wait dialog reads from the printer's
// record and the debug value: a date it takes is in range and survives its
// stored form, and the re-warning rules decide on it and on any date a text
// gives for today.
//
// Input: UTF-16 units (pairs of bytes): the stored date, a zero unit, the
// debug date; the first byte also gives the check mask's low bits.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "monitor/ui/dialogs/csic_wait/csic_wait_model.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckDate(const std::optional<pellark::CsicDate>& date) {
  if (!date) return;
  Check(date->month >= 1 && date->month <= 12 && date->day >= 1 && date->day <= 31);
  const std::optional<pellark::CsicDate> again = pellark::ParseCsicDate(pellark::FormatCsicDate(*date));
  Check(again && again->year == date->year && again->month == date->month && again->day == date->day);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::wstring texts[2];
  size_t which = 0;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const wchar_t unit = static_cast<wchar_t>(data[i] | data[i + 1] << 8);
    if (unit == 0 && which == 0) {
      which = 1;
      continue;
    }
    texts[which].push_back(unit);
  }
  const std::optional<pellark::CsicDate> stored = pellark::ParseCsicDate(texts[0]);
  CheckDate(stored);
  const pellark::CsicDate system{2026, 12, 16};
  const pellark::CsicDate today = pellark::GetCurrentDate(texts[1], system);
  CheckDate(today);
  const uint32_t masks[] = {0xFFFFFFFFu, 0, data[0], 0x200u};
  for (int type = 0; type <= 4; ++type) {
    for (uint32_t mask : masks) {
      const int due = pellark::IsWarningDue(type, mask, stored, today);
      Check(due == 0 || due == 1);
    }
  }
  return 0;
}

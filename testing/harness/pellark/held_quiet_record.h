// A printer's monitoring-target record held for one test (HeldTargetRecord)
// with the tray-icon offer off, so that a status window of the printer
// starts no tray agent beside the test.
#pragma once

#include <optional>
#include <string>

#include "testing/harness/pellark/held_dword.h"
#include "testing/harness/pellark/held_target_record.h"

namespace pellark_test {

class HeldQuietRecord {
 public:
  HeldQuietRecord(const std::wstring& printer, const std::wstring& port, const std::wstring& model)
      : record_(printer, port, model) {
    if (ok()) noTrayOffer_.emplace(record_.path(), L"TrayIconEnable", 0);
  }

  // False when the record could not be made (nothing was set then).
  bool ok() const { return !record_.path().empty(); }

 private:
  HeldTargetRecord record_;
  std::optional<HeldDword> noTrayOffer_;  // after the record: put back before it goes
};

}  // namespace pellark_test

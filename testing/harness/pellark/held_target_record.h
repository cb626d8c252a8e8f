// A printer's monitoring-target record for one test that sets its values
// before it calls the status library: made as the library's description of
// the printer makes it when it is missing, and removed with everything below
// it when the object goes if it made it. Without it such a test would need an
// earlier test to have described the printer.
#pragma once

#include <string>

#include "monitor/core/targets/monitoring_target.h"
#include "monitor/core/targets/target_records.h"

namespace pellark_test {

class HeldTargetRecord {
 public:
  HeldTargetRecord(const std::wstring& printer, const std::wstring& port, const std::wstring& model) {
    std::wstring found;
    const bool there = pellark::GetTargetPrnKey(printer, pellark::kTargetByPrinter, found) == 0;
    int kind = pellark::kTargetByPrinter;
    // The record is made before the per-model library is looked for: a
    // printer without one (the first test model) still has its record.
    pellark::EnsureMonitoringTarget(printer, port, model, kind, path_, nullptr);
    if (pellark::GetTargetPrnKey(printer, pellark::kTargetByPrinter, path_) != 0) path_.clear();
    made_ = !there && !path_.empty();
  }
  ~HeldTargetRecord() {
    if (!made_) return;
    const std::wstring base = pellark::TargetBaseKey(pellark::kTargetByPrinter);
    pellark::DeleteTargetTree(base, path_.substr(base.size() + 1));
  }
  HeldTargetRecord(const HeldTargetRecord&) = delete;
  HeldTargetRecord& operator=(const HeldTargetRecord&) = delete;

  // The record's key path below HKEY_CURRENT_USER; empty when there is none.
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
  bool made_ = false;
};

// Removes `printer`'s record with everything below it, if it has one: for a
// test whose code under test makes the record itself.
inline void DropTargetRecord(const std::wstring& printer) {
  std::wstring path;
  if (pellark::GetTargetPrnKey(printer, pellark::kTargetByPrinter, path) != 0) return;
  const size_t slash = path.rfind(L'\\');
  pellark::DeleteTargetTree(path.substr(0, slash), path.substr(slash + 1));
}

}  // namespace pellark_test

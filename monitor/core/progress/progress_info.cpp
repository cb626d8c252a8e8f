/*
 * Takes in a job record, hands out copies of it and can turn the stored one into a finished job's
 * record.
 */
#include "monitor/core/progress/progress_info.h"

#include "monitor/core/trace/trace_log.h"

namespace pellark {

void CProgressInfo::SetProgressData(const ProgressJobInfo& info) {
  info_ = info;
  valid_ = true;
  // A new record also undoes an earlier SetComplete.
  complete_ = false;
}

int CProgressInfo::GetProgressData(ProgressJobInfo* out, int force) const {
  CTraceScope trace(nullptr);
  // Only the exact value 1 forces; a record with dwParam 0 then comes back too, but an invalid one
  // never does.
  if (valid_ && (info_.dwParam != 0 || force == 1)) {
    trace.Printf(L"JobInfo Enable: Progressmeter %ls\n", info_.dwParam != 0 ? L"Enable" : L"Disable");
    if (out) *out = info_;
    return 1;
  }
  trace.Printf(L"JobInfo Disable\n");
  if (out) *out = ProgressJobInfo{};
  return 0;
}

void CProgressInfo::SetComplete() {
  if (!valid_) return;
  complete_ = true;
  info_.progress[0] = 100;
  info_.progress[1] = 100;
  info_.jobTimePresent = 1;
  info_.jobTime = 0;
}

}  // namespace pellark

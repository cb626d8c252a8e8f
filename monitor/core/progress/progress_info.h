// The status window's copy of the progress meter's job record, which its
// views show: the record, whether it is valid, whether the job completed and
// whether the views still have to show it.
#pragma once

#include "monitor/core/progress/progress_types.h"

namespace pellark {

class CProgressInfo {
 public:
  // Stores the record: valid, not complete.
  void SetProgressData(const ProgressJobInfo& info);
  // 1 and a copy when valid and the meter is enabled for the job (dwParam
  // non-zero) or `force` is 1; else a zero-filled record and 0.
  int GetProgressData(ProgressJobInfo* out, int force) const;
  // When valid: complete, progress 100 of 100, job time present and 0.
  void SetComplete();

  bool IsValid() const { return valid_; }
  bool IsComplete() const { return complete_; }
  void SetUpdateFlag(bool update) { update_ = update; }
  bool GetUpdateFlag() const { return update_; }

 private:
  ProgressJobInfo info_{};
  bool valid_ = false;
  bool complete_ = false;
  bool update_ = false;
};

}  // namespace pellark

// The job the status window's pictures show while printing: sheet 2 of 5,
// half of it done, of a document named "Site plan".
#pragma once

#include <cwchar>

#include "monitor/core/progress/progress_types.h"

namespace window {

inline pellark::ProgressJobInfo PrintingJob() {
  pellark::ProgressJobInfo record{};
  record.dwJobId = 7;
  record.dwParam = 1;
  std::wcscpy(record.szDocument, L"Site plan");
  record.sheets[0] = 2;
  record.sheets[1] = 5;
  record.progress[0] = 5;
  record.progress[1] = 10;
  return record;
}

}  // namespace window

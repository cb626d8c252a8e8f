#include "monitor/core/monitoring/port_file_job.h"

#include <string>

#include "monitor/core/helpers/decimal_text.h"
#include "monitor/core/launch/param_block.h"

namespace pellark {
namespace {

constexpr uint8_t kFilePortMark = 7;
constexpr uint32_t kJobIdItem = 10;

}  // namespace

int ReadPortFileJob(const uint8_t* jobData, size_t size, int* jobId) {
  if (jobId) *jobId = 0;
  ParamBlock block;
  if (!jobData || !block.Load(jobData, size < kMaxJobDataBytes ? size : kMaxJobDataBytes)) return 0;
  const bool fileMark = block.ByteListHolds(kFilePortMark);
  bool haveId = false;
  int32_t id = 0;
  for (uint32_t i = 0; i < block.EntryCount(); ++i) {
    uint32_t entrySize = 0;
    uint32_t item = 0;
    // An entry outside the table ends it: every later one lies further out,
    // however many the header counts.
    if (block.GetEntryInfo(i, &entrySize, &item) != 1) break;
    if (item != kJobIdItem) continue;
    std::u16string text;
    int32_t value = 0;
    if (!block.GetEntryText(i, text) || !ParseDecimal(std::wstring(text.begin(), text.end()), value)) continue;
    id = value;
    haveId = true;
  }
  if (jobId) *jobId = id;
  return fileMark && haveId ? 1 : 0;
}

}  // namespace pellark

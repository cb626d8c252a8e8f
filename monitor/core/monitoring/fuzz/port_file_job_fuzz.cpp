// Any bytes as the printing side's job data: the FILE: port check stays
// inside them, and answers the same without a place for the job id.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "monitor/core/monitoring/port_file_job.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  bytes.shrink_to_fit();  // exact size: any read past the end is caught
  const uint8_t* block = bytes.empty() ? nullptr : bytes.data();
  int jobId = 0;
  const int result = pellark::ReadPortFileJob(block, size, &jobId);
  if (result != 0 && result != 1) __builtin_trap();
  if (pellark::ReadPortFileJob(block, size, nullptr) != result) __builtin_trap();
  return 0;
}

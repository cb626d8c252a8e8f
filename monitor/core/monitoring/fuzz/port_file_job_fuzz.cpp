// Any bytes as the printing side's job data: the FILE: port check stays
// inside them, and a job id comes only with a FILE: port answer or on its own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "monitor/core/monitoring/port_file_job.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  bytes.shrink_to_fit();  // exact size: any read past the end is caught
  int jobId = -1;
  const int result = pellark::ReadPortFileJob(bytes.empty() ? nullptr : bytes.data(), size, &jobId);
  if (result != 0 && result != 1) __builtin_trap();
  if (jobId == -1) __builtin_trap();
  return 0;
}

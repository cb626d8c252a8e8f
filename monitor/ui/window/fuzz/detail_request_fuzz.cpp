// Any bytes as another instance's request: the decoder stays inside the
// bytes it is given, and what it decodes agrees with itself.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "monitor/ui/window/detail_actions_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  bytes.shrink_to_fit();  // exact size: any read past the end is caught
  const pellark::DetailRequest request = pellark::DecodeDetailRequest(bytes.empty() ? nullptr : bytes.data(), size);
  switch (request.kind) {
    case pellark::kRequestPopup:
      if (request.jobId != 0 || request.option != 0) __builtin_trap();
      break;
    case pellark::kRequestDetail:
      if (request.jobId != 0) __builtin_trap();
      break;
    case pellark::kRequestAddJob:
      if (request.jobId == 0) __builtin_trap();
      break;
    default:
      __builtin_trap();
  }
  return 0;
}

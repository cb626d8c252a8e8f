// Any bytes as a remaining-ink reply.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "monitor/core/cartridge/csic_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Copied to its exact size, so that a memory checker can notice a read past the reply's end.
  std::vector<uint8_t> reply(data, data + size);
  uint32_t values[pellark::kCsicSlots];
  pellark::AnalyzeInkRemainReply(reply.data(), reply.size(), values);
  return 0;
}

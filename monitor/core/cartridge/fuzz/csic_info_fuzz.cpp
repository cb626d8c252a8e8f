// Any bytes as a chip data reply, into any slot: the reader must stay inside
// the reply and the record array.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "monitor/core/cartridge/csic_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the slot (some beyond the array), the rest is the
  // reply, copied to its exact size.
  const int slot = static_cast<int>(data[0] % 12) - 1;
  std::vector<uint8_t> reply(data + 1, data + size);
  std::vector<pellark::CsicInfoRecord> records(pellark::kCsicSlots);
  pellark::AnalyzeInfomationData(reply.data(), reply.size(), records.data(), records.size(), slot);
  pellark::CsicReplyTraceText(reply.data(), reply.size(), 64);
  return 0;
}

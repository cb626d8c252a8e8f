// The job data block from outside: every accessor over whatever bytes come.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "monitor/core/launch/param_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pellark::ParamBlock block;
  if (block.Load(data, size) != 1) return 0;
  // Goes one index past the count to reach the out-of-range answer: a count of 3 tries 0 to 3. The
  // cap of 64 keeps a huge claimed count from stretching the loop.
  const uint32_t count = block.EntryCount() < 64 ? block.EntryCount() + 1 : 64;
  std::vector<uint8_t> out(256);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t entrySize = 0;
    uint32_t id = 0;
    block.GetEntryInfo(i, &entrySize, &id);
    // The claimed size is cut to the 256-byte buffer.
    block.GetEntryData(i, out.data(), entrySize < out.size() ? entrySize : static_cast<uint32_t>(out.size()));
    std::u16string text;
    block.GetEntryText(i, text);
  }
  block.FindEntry(10);
  block.GetByteList(out.data(), static_cast<uint32_t>(out.size()));
  return 0;
}

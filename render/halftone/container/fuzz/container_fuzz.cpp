// Any bytes as a type-2000 resource and as a colour table to re-lay out:
// neither may read or write outside the bytes given. The first byte picks
// how the rest is presented: as it is, or behind a B9 or BA header whose
// packed length is the real length, so that the decoder itself is reached.
// Containers that declare more than 5 KiB unpacked are left out: the
// production cap is far higher, but the decoder's work grows with its
// output, and 5 KiB already takes the code through two rebuilds (the first
// after 1096 symbols, the next 3704 later, each symbol at least one byte);
// larger unpackings would take the time of many small ones and find nothing
// the small ones miss. One unpacking context serves every input, as one
// serves every resource a library reads.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/byte_reader.h"
#include "render/halftone/container/container_format.h"
#include "render/halftone/container/read_container.h"
#include "render/halftone/container/relayout_color_table.h"
#include "testing/harness/fuzz/recycling_memory.h"

namespace {

std::vector<uint8_t> Present(const uint8_t* bytes, size_t size) {
  if (size == 0) return {};
  const uint8_t mode = bytes[0] % 3;
  std::vector<uint8_t> out;
  if (mode != 0) {
    out = {0x7A, 0xCF, 0x86, 0x5C, 0x7D, 0x90, 0x3C, static_cast<uint8_t>(mode == 1 ? 0xB9 : 0xBA)};
    uint32_t packedLength = static_cast<uint32_t>(size - 1);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(packedLength >> (8 * i)));
  }
  out.insert(out.end(), bytes + 1, bytes + size);
  out.shrink_to_fit();  // exact size: any read past the end is caught
  return out;
}

constexpr uint32_t kMaxFuzzUnpackedSize = 5u << 10;

bool DeclaresLargeOutput(const std::vector<uint8_t>& resource) {
  common::ByteReader header(resource.data(), resource.size());
  uint32_t unpackedSize = 0;
  return header.Seek(dithra::kStreamOffset) && header.U32LE(unpackedSize) && unpackedSize > kMaxFuzzUnpackedSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzzing::UseRecyclingMemory();  // the output buffer as it grows
  static dithra::UnpackContext* const ctx = [] {
    dithra::UnpackContext* created = nullptr;
    if (dithra::CreateUnpackContext(&created) != 0) __builtin_trap();
    return created;
  }();
  std::vector<uint8_t> resource = Present(bytes, size);
  if (!DeclaresLargeOutput(resource)) {
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    dithra::ReadContainer(ctx, resource.data(), resource.size(), &data, &dataSize);
  }
  if (size > 1 && size <= kMaxFuzzUnpackedSize) {
    std::vector<uint8_t> table(bytes + 1, bytes + size);
    dithra::RelayoutColorTable(table.data(), static_cast<int32_t>(table.size()));
  }
  return 0;
}

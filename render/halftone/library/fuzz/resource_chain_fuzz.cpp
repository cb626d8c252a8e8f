// Any bytes as a module's type-2000 resources, walked as a loader walks its
// chain: each resource is found by its code id (any 16-bit id, the ones that
// wrap to resource id 0 among them), unpacked, and names the next one by its
// first two bytes. Nothing may read outside a resource.
//
// Input: byte 0 (low bits) the first code id, then records {code id (2 bytes,
// little-endian), length (1 byte), bytes}; the last record takes what is
// left.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/byte_reader.h"
#include "common/platform/resources.h"
#include "render/halftone/library/code_resource.h"
#include "render/halftone/library/resource_chain.h"
#include "render/halftone/support/result_codes.h"

namespace {

constexpr int kMaxSteps = 8;  // a chain that names itself again is the handler's to end

uint32_t NextByFirstBytes(void* object, const uint8_t* data, size_t size, int32_t* nextCodeId) {
  int& steps = *static_cast<int*>(object);
  if (++steps >= kMaxSteps || size < 2) {
    *nextCodeId = dithra::kEndOfChain;
    return dithra::kOk;
  }
  *nextCodeId = static_cast<int16_t>(common::LoadU16LE(data));
  return dithra::kOk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static int module = 0;
  common::InMemoryResources resources;
  common::SeamSlot<common::ResourceSource>::Override use(common::ResourceSeam(), resources);
  std::vector<int16_t> ids;
  size_t at = 1;
  while (at + 3 <= size) {
    const int16_t codeId = static_cast<int16_t>(common::LoadU16LE(data + at));
    size_t length = data[at + 2];
    at += 3;
    if (length > size - at || at + length + 3 > size) length = size - at;
    std::vector<uint8_t> bytes(data + at, data + at + length);
    bytes.shrink_to_fit();  // exact size: any read past the end is caught
    resources.Add(&module, dithra::kHalftoneResourceType,
                  static_cast<uint16_t>(codeId + dithra::kCodeResourceBase), std::move(bytes));
    ids.push_back(codeId);
    at += length;
  }
  for (int16_t codeId : ids) {
    size_t found = 0;
    const uint8_t* resource = dithra::LoadCodeResource(&module, codeId, &found);
    // Resource id 0 would be read as a null name: never found.
    if (resource && static_cast<uint16_t>(codeId + dithra::kCodeResourceBase) == 0) __builtin_trap();
    dithra::ReleaseCodeResource(&module, resource);
  }
  size_t none = 1;
  if (dithra::LoadCodeResource(nullptr, 0, &none) || none != 0) __builtin_trap();
  int steps = 0;
  int32_t codeId = ids.empty() ? data[0] % 4 : ids[data[0] % ids.size()];
  dithra::RunResourceChain(&module, &codeId, &steps, &NextByFirstBytes);
  return 0;
}

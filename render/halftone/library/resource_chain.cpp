/*
 * Walks a chain of resources: load one by its code id, unpack it, pass the data to the handler,
 * release it, and go on with the id the handler wrote. A chain that starts at -1 loads nothing and
 * succeeds.
 */
#include "render/halftone/library/resource_chain.h"

#include "render/halftone/container/read_container.h"
#include "render/halftone/container/unpack_context.h"
#include "render/halftone/library/code_resource.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

uint32_t RunStep(const void* module, const uint8_t* resource, size_t size, int32_t* codeId, void* object,
                 StageHandler handler) {
  UnpackContext* ctx = nullptr;
  uint32_t code = CreateUnpackContext(&ctx);
  if (code != kOk) return code;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  code = ReadContainer(ctx, resource, size, &data, &dataSize);
  if (code != kOk) {
    ReleaseUnpackContext(ctx);
    return code;
  }
  // The handler writes straight into the loop's id, so one that leaves it unchanged gets the same
  // resource again.
  code = handler(object, data, dataSize, codeId);
  uint32_t released = ReleaseUnpackContext(ctx);
  return code != kOk ? code : released;
}

}  // namespace

uint32_t RunResourceChain(const void* module, int32_t* codeId, void* object, StageHandler handler) {
  while (*codeId != kEndOfChain) {
    size_t size = 0;
    const uint8_t* resource = LoadCodeResource(module, static_cast<int16_t>(*codeId), &size);
    if (!resource) return kMissingResource;
    uint32_t code = RunStep(module, resource, size, codeId, object, handler);
    // Released before the code is looked at, so a failing step gives its resource back too.
    ReleaseCodeResource(module, resource);
    if (code != kOk) return code;
  }
  return kOk;
}

}  // namespace dithra

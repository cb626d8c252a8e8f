/*
 * Assembles an instance from its separations and its engine, and takes one apart again.
 * Construction runs in a straight line and stops at the first code other than kOk; the half-built
 * instance then goes through the same destruction as a finished one. That works because the block
 * starts zero-filled and destruction skips null slots.
 */
#include "render/halftone/library/instance_lifecycle.h"

#include "render/halftone/library/engine_wrapper.h"
#include "render/halftone/library/separation_holder.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

uint32_t Build(const InitParams& params, HtInstance* instance) {
  uint32_t code = BuildSeparation(*params.sep1, params.sepFlag1, *params.config, params.resourceModule,
                                  &instance->sep1);
  if (code != kOk) return code;
  // Any value other than 1 leaves sep2 null, and params.sep2 is then not dereferenced.
  if (params.dualFlag == 1) {
    code = BuildSeparation(*params.sep2, params.sepFlag2, *params.config, params.resourceModule, &instance->sep2);
    if (code != kOk) return code;
  }
  // The engine comes after the separations because it is built from their holders, whose info is
  // filled in once their chains have ended.
  code = BuildEngine(*params.config, instance->sep1, instance->sep2, params.resourceModule, &instance->engine);
  if (code != kOk) return code;
  return EngineFinish(*instance->engine);
}

}  // namespace

uint32_t ConstructInstance(const InitParams& params, HtInstance** out) {
  *out = nullptr;
  MemBlock block = nullptr;
  void* address = nullptr;
  uint32_t code = HtMemAllocLocked(sizeof(HtInstance), 1, &block, &address);
  if (code != kOk) return code;
  HtInstance* instance = static_cast<HtInstance*>(address);
  instance->block = block;

  code = Build(params, instance);
  if (code != kOk) {
    DestroyInstance(instance);  // its codes are ignored: the construction's failure wins
    return code;
  }
  *out = instance;
  return kOk;
}

uint32_t DestroyInstance(HtInstance* instance) {
  uint32_t result = kOk;
  // Later codes do not replace an earlier failure: 0, 768, 1 gives 768.
  auto keepFirst = [&result](uint32_t code) {
    if (result == kOk) result = code;
  };
  if (instance->sep1) {
    keepFirst(DestroySeparation(instance->sep1));
    instance->sep1 = nullptr;
  }
  if (instance->sep2) {
    keepFirst(DestroySeparation(instance->sep2));
    instance->sep2 = nullptr;
  }
  if (instance->engine) {
    keepFirst(DestroyEngine(instance->engine));
    instance->engine = nullptr;
  }
  // The block goes last, since the slots read above lie inside it.
  keepFirst(HtMemFree(instance->block));
  return result;
}

}  // namespace dithra

/*
 * The public calls of the library: they check their arguments, turn the handle back into an
 * instance and pass the work to the instance, engine and separation functions. NvhtInit yields the
 * handle that the band, page-end, size and table calls take, and NvhtEnd ends its life. The two
 * ink colour queries need no handle and can be called before any instance exists.
 */
#include "render/halftone/library/entry_points.h"

#include "render/halftone/library/engine_wrapper.h"
#include "render/halftone/library/instance_lifecycle.h"
#include "render/halftone/library/separation_holder.h"
#include "render/halftone/support/ink_tables.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// A handle is the instance's address as an integer, with no table behind it. Only 0 can be
// recognised as invalid; a handle already passed to NvhtEnd cannot.
HtInstance* FromHandle(uint64_t handle) { return reinterpret_cast<HtInstance*>(static_cast<uintptr_t>(handle)); }

// A second separation is demanded only when dualFlag is exactly 1.
bool ArgumentsValid(uint32_t version, const InitParams* params) {
  return version == kHalftoneInterfaceVersion && params && params->sep1 && params->config &&
         !(params->dualFlag == 1 && !params->sep2);
}

}  // namespace

uint32_t NvhtInit(uint64_t* outHandle, uint32_t version, const InitParams* params) {
  if (!outHandle) return kBadArgument;
  *outHandle = 0;
  if (!ArgumentsValid(version, params)) return kBadArgument;
  HtInstance* instance = nullptr;
  uint32_t code = ConstructInstance(*params, &instance);
  // The handle is set only on success, so after any failure the caller holds 0, which NvhtEnd
  // accepts.
  if (code == kOk) *outHandle = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(instance));
  return code;
}

uint32_t NvhtEnd(uint64_t handle) {
  HtInstance* instance = FromHandle(handle);
  return instance ? DestroyInstance(instance) : kOk;
}

uint32_t Halftone(uint64_t handle, uint8_t** inLines, uint8_t** outLines, uint32_t planeStride, uint32_t bitOffset,
                  uint32_t width, uint32_t xStart, uint32_t lineCount, uint32_t y, uint32_t reserved1,
                  uint64_t reserved2) {
  HtInstance* instance = FromHandle(handle);
  if (!instance || !instance->engine) return kBadArgument;
  BandArgs band{inLines, outLines, planeStride, bitOffset, width, xStart, lineCount, y, reserved1, reserved2};
  return EngineBand(*instance->engine, band);
}

int32_t HalftonePageEnd(uint64_t handle) {
  HtInstance* instance = FromHandle(handle);
  if (!instance || !instance->engine) return static_cast<int32_t>(kBadArgument);
  return static_cast<int32_t>(EnginePageEnd(*instance->engine));
}

uint64_t NvhtWorkSize(uint64_t handle) {
  HtInstance* instance = FromHandle(handle);
  if (!instance) return 0;
  // Adds a fixed share for each piece present: with an engine and one separation, the instance,
  // engine and separation frames plus the two reported sizes.
  uint64_t total = kInstanceWorkSize;
  if (instance->engine) total += EngineWorkSize(*instance->engine) + kEngineFrameWorkSize;
  for (const SepHolder* sep : {instance->sep1, instance->sep2}) {
    if (sep) total += SeparationWorkSize(*sep) + kSeparationFrameWorkSize;
  }
  return total;
}

// Returns the number of codes written, or kBadArgument in the same return value. Only the config's
// ink set is read, so the separations may be left null.
int32_t HalftoneOutColorOrder(uint8_t* outCodes, int32_t capacity, int32_t version, const InitParams* params) {
  if (!outCodes || version != static_cast<int32_t>(kHalftoneInterfaceVersion) || !params || !params->config) {
    return static_cast<int32_t>(kBadArgument);
  }
  uint32_t codes[10];
  int32_t count = FillInkCodes(codes, capacity, static_cast<int32_t>(params->config->inkSet));
  // FillInkCodes works in 32-bit entries, so the codes pass through a local array and are narrowed
  // to bytes here. A count of zero or less writes nothing.
  for (int32_t i = 0; i < count; ++i) outCodes[i] = static_cast<uint8_t>(codes[i]);
  return count;
}

uint32_t HalftoneOutColorNum(uint32_t inkSet) { return InkCountOf(inkSet); }

const uint8_t* GetHtData(uint64_t handle, uint32_t* outSize) {
  HtInstance* instance = FromHandle(handle);
  if (!instance || !instance->engine || !outSize) return nullptr;
  *outSize = 0;
  return EngineExportTables(*instance->engine, outSize);
}

}  // namespace dithra

/*
 * Builds the engine that suits the first separation and sends every later operation to it by the
 * type stored in the wrapper. BuildEngine allocates the wrapper, has the matching part create the
 * engine object, then runs the resource chain with the wrapper as context, so EngineStage can
 * dispatch each resource. The type must therefore be set before the chain starts.
 */
#include "render/halftone/library/engine_wrapper.h"

#include "render/halftone/library/resource_chain.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// Calls `op` with the engine's kind and typed object; `otherType` for an
// engine type that is neither 1 nor 2.
template <typename Op, typename Result>
Result WithEngine(const HtEngine& engine, Op op, Result otherType) {
  // Result is deduced from otherType alone, so callers spell out its type, as in uint32_t{kOk}. Op
  // is instantiated for both engines, so its body must compile for either object type.
  switch (engine.engineType) {
    case kEngine1:
      return op(Parts().Engine1(), engine.engine1);
    case kEngine2:
      return op(Parts().Engine2(), engine.engine2);
    default:
      return otherType;
  }
}

// The resource chain hands its context back: the wrapper.
uint32_t EngineStage(void* context, const uint8_t* data, size_t size, int32_t* nextCodeId) {
  return WithEngine(
      *static_cast<HtEngine*>(context),
      [&](auto& kind, auto* object) { return kind.Stage(object, data, size, nextCodeId); }, uint32_t{kMissingResource});
}

}  // namespace

uint32_t BuildEngine(const HtConfig& config, const SepHolder* sep1, const SepHolder* sep2, const void* module,
                     HtEngine** slot) {
  // A lookup-table first separation with a mode-7 second one has no engine
  // that could take both records.
  if (!sep1->isMode7 && sep2 && sep2->isMode7) return kBadData;
  // An absent second separation becomes an entry with null records, which lets the parts read
  // info[1] without a check of their own.
  const SepInfo info[2] = {sep1->info, sep2 ? sep2->info : SepInfo{0, nullptr, nullptr}};
  uint32_t type = sep1->isMode7 ? kEngine2 : kEngine1;

  MemBlock block = nullptr;
  void* address = nullptr;
  uint32_t code = HtMemAllocLocked(sizeof(HtEngine), 1, &block, &address);
  if (code != kOk) return code;
  HtEngine* engine = static_cast<HtEngine*>(address);
  engine->block = block;
  engine->engineType = type;

  int32_t codeId = -1;
  code = type == kEngine1 ? Parts().Engine1().Create(config, info, &codeId, &engine->engine1)
                          : Parts().Engine2().Create(config, info, &codeId, &engine->engine2);
  // No engine object exists yet, so only the wrapper is released and *slot keeps its former value.
  if (code != kOk) {
    HtMemRelease(block);
    return code;
  }
  *slot = engine;
  // *slot is already set here, so when the chain fails the caller still holds an engine that it
  // must pass to DestroyEngine.
  return RunResourceChain(module, &codeId, engine, EngineStage);
}

uint32_t EngineBand(const HtEngine& engine, const BandArgs& band) {
  return WithEngine(engine, [&](auto& kind, auto* object) { return kind.Band(object, band); },
                    uint32_t{kMissingResource});
}

uint32_t EnginePageEnd(const HtEngine& engine) {
  return WithEngine(engine, [](auto& kind, auto* object) { return kind.PageEnd(object); },
                    uint32_t{kMissingResource});
}

uint64_t EngineWorkSize(const HtEngine& engine) {
  return WithEngine(engine, [](auto& kind, auto* object) { return kind.WorkSize(object); }, uint64_t{0});
}

const uint8_t* EngineExportTables(const HtEngine& engine, uint32_t* size) {
  *size = 0;
  const uint8_t* tables = WithEngine(
      engine, [&](auto& kind, auto* object) { return kind.ExportTables(object, size); },
      static_cast<const uint8_t*>(nullptr));
  // Keeps a size written before a failed export from reaching the caller beside a null pointer.
  if (!tables) *size = 0;
  return tables;
}

// An unknown engine type counts as success here, unlike in the band and page-end calls.
uint32_t EngineFinish(const HtEngine& engine) {
  return WithEngine(engine, [](auto& kind, auto* object) { return kind.Finish(object); }, uint32_t{kOk});
}

uint32_t DestroyEngine(HtEngine* engine) {
  // The object goes first, since its pointer and type are stored in the block released next. That
  // block is released even when this step fails, and the earlier error is the one returned.
  uint32_t code = WithEngine(*engine, [](auto& kind, auto* object) { return kind.Destroy(object); },
                             uint32_t{kMissingResource});
  uint32_t released = HtMemRelease(engine->block);
  return code != kOk ? code : released;
}

}  // namespace dithra

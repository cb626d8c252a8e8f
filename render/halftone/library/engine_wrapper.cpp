#include "render/halftone/library/engine_wrapper.h"

#include "render/halftone/library/resource_chain.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

EngineKind* KindOf(uint32_t engineType) {
  switch (engineType) {
    case kEngine1:
      return &Parts().Engine1();
    case kEngine2:
      return &Parts().Engine2();
    default:
      return nullptr;
  }
}

uint32_t EngineStage(void* object, const uint8_t* data, size_t size, int32_t* nextCodeId) {
  HtEngine* engine = static_cast<HtEngine*>(object);
  EngineKind* kind = KindOf(engine->engineType);
  return kind ? kind->Stage(engine->object, data, size, nextCodeId) : kMissingResource;
}

}  // namespace

uint32_t BuildEngine(const HtConfig& config, const SepHolder* sep1, const SepHolder* sep2, const void* module,
                     HtEngine** slot) {
  // A lookup-table first separation with a mode-7 second one has no engine
  // that could take both records.
  if (!sep1->isMode7 && sep2 && sep2->isMode7) return kBadData;
  const SepInfo info[2] = {{sep1->isMode7, sep1->paramRecord},
                           {sep2 ? sep2->isMode7 : 0u, sep2 ? sep2->paramRecord : nullptr}};
  uint32_t type = sep1->isMode7 ? kEngine2 : kEngine1;

  MemBlock block = nullptr;
  void* address = nullptr;
  uint32_t code = HtMemAllocLocked(sizeof(HtEngine), 1, &block, &address);
  if (code != kOk) return code;
  HtEngine* engine = static_cast<HtEngine*>(address);
  engine->block = block;
  engine->engineType = type;

  int32_t codeId = -1;
  void* object = nullptr;
  code = KindOf(type)->Create(config, info, &codeId, &object);
  if (code != kOk) {
    HtMemRelease(block);
    return code;
  }
  engine->object = object;
  *slot = engine;
  return RunResourceChain(module, &codeId, engine, EngineStage);
}

uint32_t EngineBand(const HtEngine& engine, const BandArgs& band) {
  EngineKind* kind = KindOf(engine.engineType);
  return kind ? kind->Band(engine.object, band) : kMissingResource;
}

uint32_t EnginePageEnd(const HtEngine& engine) {
  EngineKind* kind = KindOf(engine.engineType);
  return kind ? kind->PageEnd(engine.object) : kMissingResource;
}

uint64_t EngineWorkSize(const HtEngine& engine) {
  EngineKind* kind = KindOf(engine.engineType);
  return kind ? kind->WorkSize(engine.object) : 0;
}

const uint8_t* EngineExportTables(const HtEngine& engine, uint32_t* size) {
  *size = 0;
  EngineKind* kind = KindOf(engine.engineType);
  if (!kind) return nullptr;
  const uint8_t* tables = kind->ExportTables(engine.object, size);
  if (!tables) *size = 0;
  return tables;
}

uint32_t EngineFinish(const HtEngine& engine) {
  EngineKind* kind = KindOf(engine.engineType);
  return kind ? kind->Finish(engine.object) : kOk;
}

uint32_t DestroyEngine(HtEngine* engine) {
  EngineKind* kind = KindOf(engine->engineType);
  uint32_t code = kind ? kind->Destroy(engine->object) : kMissingResource;
  uint32_t released = HtMemRelease(engine->block);
  return code != kOk ? code : released;
}

}  // namespace dithra

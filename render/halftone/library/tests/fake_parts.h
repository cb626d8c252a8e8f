// Stand-ins for the separations and engines, installed behind the parts
// seam. Each object is a real block from the memory seam, so fail points
// reach it and leaks show; every call is written to a shared log.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "render/halftone/library/part_kinds.h"
#include "render/halftone/support/memory.h"
#include "render/halftone/support/records.h"
#include "render/halftone/support/result_codes.h"

namespace dithra_test {

using CallLog = std::vector<std::string>;

// One step of a chain: the code the handler returns and the id it names next.
struct StageStep {
  uint32_t code;
  int32_t next;
};

struct SeenParams {
  dithra::SepParams params;
  std::vector<uint32_t> ids;             // the private list's item ids, count as given
  uint32_t idAfterLast;                  // the terminator's id
  const void* flagItemData = nullptr;    // item 1024's data
  dithra::SepFlagRecord flagRecord{};    // what it pointed to, read during creation
};

// A stand-in object is a 16-byte block that the frame only passes around.
template <typename T>
T* StandInObject(void* block) {
  return static_cast<T*>(block);
}

// What the separation and engine stand-ins share: the call log, the chain
// steps their Stage answers with, and the 16-byte object block.
class FakeChainPart {
 public:
  FakeChainPart(std::string name, CallLog& log) : name_(std::move(name)), log_(log) {}

  uint32_t createCode = 0;
  std::vector<StageStep> steps = {{0, -1}};
  uint32_t destroyCode = 0;
  std::vector<std::vector<uint8_t>> stageData;

 protected:
  void Log(const char* call) { log_.push_back(name_ + " " + call); }
  // The end of Create: createCode, or a new object with its steps from the start.
  template <typename T>
  uint32_t NewObject(T** object) {
    if (createCode != 0) return createCode;
    void* block = dithra::HtMemAlloc(16, 1);
    if (!block) return dithra::kAllocFailed;
    *object = StandInObject<T>(block);
    stageCalls_ = 0;
    return 0;
  }
  uint32_t NextStep(const uint8_t* data, size_t size, int32_t* next) {
    Log("stage");
    stageData.emplace_back(data, data + size);
    StageStep step = stageCalls_ < steps.size() ? steps[stageCalls_] : StageStep{0, -1};
    ++stageCalls_;
    *next = step.next;
    return step.code;
  }
  uint32_t FreeObject(void* object) {
    Log("destroy");
    uint32_t freed = dithra::HtMemFree(object);
    return destroyCode != 0 ? destroyCode : freed;
  }

 private:
  std::string name_;
  CallLog& log_;
  size_t stageCalls_ = 0;
};

template <typename Object, typename Record>
class FakeSeparation final : public dithra::SeparationKind<Object, Record>, public FakeChainPart {
 public:
  using FakeChainPart::FakeChainPart;

  int32_t firstCodeId = 0;
  uint64_t workSize = 100;
  std::vector<SeenParams> created;
  // Its parameter record: an address of its own, never read through.
  const Record* record() const { return reinterpret_cast<const Record*>(&recordTag_); }

  uint32_t Create(const dithra::SepParams& params, const dithra::HtConfig&, int32_t* first, Object** object) override {
    Log("create");
    SeenParams seen{params, {}, 0};
    const dithra::ParamItem* items = dithra::ParamListItems(params.paramList);
    for (int32_t i = 0; i < params.paramList->count; ++i) {
      seen.ids.push_back(items[i].id);
      if (items[i].id == dithra::kSepFlagItemId) {
        seen.flagItemData = items[i].data;
        seen.flagRecord = *static_cast<const dithra::SepFlagRecord*>(items[i].data);
      }
    }
    seen.idAfterLast = items[params.paramList->count].id;
    created.push_back(seen);
    *first = firstCodeId;
    return NewObject(object);
  }
  uint32_t Stage(Object*, const uint8_t* data, size_t size, int32_t* next) override {
    return NextStep(data, size, next);
  }
  const Record* ParamRecord(Object*) override { return record(); }
  uint64_t WorkSize(Object*) override { return workSize; }
  uint32_t Destroy(Object* object) override { return FreeObject(object); }

 private:
  int recordTag_ = 0;
};

template <typename Engine>
class FakeEngine final : public dithra::EngineKind<Engine>, public FakeChainPart {
 public:
  using FakeChainPart::FakeChainPart;

  int32_t firstCodeId = 7;
  uint32_t bandCode = 0;
  uint32_t pageEndCode = 0;
  uint32_t finishCode = 0;
  uint64_t workSize = 1000;
  bool exportFails = false;
  std::vector<dithra::SepInfo> seenInfo;
  int32_t seenFirstCodeId = 0;
  std::vector<dithra::BandArgs> bands;
  std::vector<uint8_t> tables = {1, 2, 3, 4, 5};

  uint32_t Create(const dithra::HtConfig&, const dithra::SepInfo info[2], int32_t* first, Engine** object) override {
    Log("create");
    seenInfo.assign(info, info + 2);
    seenFirstCodeId = *first;
    *first = firstCodeId;
    return NewObject(object);
  }
  uint32_t Stage(Engine*, const uint8_t* data, size_t size, int32_t* next) override {
    return NextStep(data, size, next);
  }
  uint32_t Band(Engine*, const dithra::BandArgs& band) override {
    bands.push_back(band);
    return bandCode;
  }
  uint32_t PageEnd(Engine*) override {
    Log("page end");
    return pageEndCode;
  }
  uint64_t WorkSize(Engine*) override { return workSize; }
  const uint8_t* ExportTables(Engine*, uint32_t* size) override {
    if (exportFails) return nullptr;
    *size = static_cast<uint32_t>(tables.size());
    return tables.data();
  }
  uint32_t Destroy(Engine* object) override { return FreeObject(object); }
  uint32_t Finish(Engine*) override {
    Log("finish");
    return finishCode;
  }
};

class FakeParts : public dithra::HalftoneParts {
 public:
  CallLog log;
  FakeSeparation<dithra::LutSeparation, dithra::HtParamRecord> lut{"lut", log};
  FakeSeparation<dithra::Mode7Separation, dithra::Mode7ParamRecord> mode7{"mode7", log};
  FakeEngine<dithra::HtEngine1> engine1{"engine1", log};
  FakeEngine<dithra::HtEngine2> engine2{"engine2", log};

  dithra::LutSeparationKind& Lut() override { return lut; }
  dithra::Mode7SeparationKind& Mode7() override { return mode7; }
  dithra::Engine1Kind& Engine1() override { return engine1; }
  dithra::Engine2Kind& Engine2() override { return engine2; }
};

}  // namespace dithra_test

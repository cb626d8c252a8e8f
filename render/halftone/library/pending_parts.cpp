// The parts as far as they exist in this build. The lookup-table separation
// and the first engine are not built yet: the separation takes its first
// resource and refuses it, so a job gets a clear 768 (or 1 when the resource
// is missing). The mode-7 path is refused until the second engine exists.
#include "render/halftone/library/part_kinds.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

class PendingLutSeparation : public SeparationKind {
 public:
  uint32_t Create(const SepParams&, const HtConfig&, int32_t* firstCodeId, void** object) override {
    *firstCodeId = 0;
    *object = &placeholder_;
    return kOk;
  }
  uint32_t Stage(void*, const uint8_t*, size_t, int32_t* nextCodeId) override {
    *nextCodeId = -1;
    return kBadData;
  }
  const void* ParamRecord(void*) override { return nullptr; }
  uint64_t WorkSize(void*) override { return 0; }
  uint32_t Destroy(void*) override { return kOk; }

 private:
  int placeholder_ = 0;
};

class RefusedSeparation : public SeparationKind {
 public:
  uint32_t Create(const SepParams&, const HtConfig&, int32_t*, void**) override { return kBadData; }
  uint32_t Stage(void*, const uint8_t*, size_t, int32_t*) override { return kBadData; }
  const void* ParamRecord(void*) override { return nullptr; }
  uint64_t WorkSize(void*) override { return 0; }
  uint32_t Destroy(void*) override { return kOk; }
};

class RefusedEngine : public EngineKind {
 public:
  uint32_t Create(const HtConfig&, const SepInfo*, int32_t*, void**) override { return kBadData; }
  uint32_t Stage(void*, const uint8_t*, size_t, int32_t*) override { return kBadData; }
  uint32_t Band(void*, const BandArgs&) override { return kBadData; }
  uint32_t PageEnd(void*) override { return kOk; }
  uint64_t WorkSize(void*) override { return 0; }
  const uint8_t* ExportTables(void*, uint32_t* size) override {
    *size = 0;
    return nullptr;
  }
  uint32_t Destroy(void*) override { return kOk; }
  uint32_t Finish(void*) override { return kOk; }
};

class BuiltParts : public HalftoneParts {
 public:
  SeparationKind& LutSeparation() override { return lut_; }
  SeparationKind& Mode7Separation() override { return mode7_; }
  EngineKind& Engine1() override { return engine1_; }
  EngineKind& Engine2() override { return engine2_; }

 private:
  PendingLutSeparation lut_;
  RefusedSeparation mode7_;
  RefusedEngine engine1_;
  RefusedEngine engine2_;
};

}  // namespace

common::SeamSlot<HalftoneParts>& PartsSeam() {
  static BuiltParts built;
  static common::SeamSlot<HalftoneParts> slot(built);
  return slot;
}

}  // namespace dithra

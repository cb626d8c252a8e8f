// The parts of this build: the lookup-table separation with its readers,
// the first engine, the kind-7 separation with its readers and the second
// engine.
#include "render/halftone/calibration/calibration_readers.h"
#include "render/halftone/engine1/ht_engine1.h"
#include "render/halftone/engine2/ht_engine2.h"
#include "render/halftone/icc/icc_profile_readers.h"
#include "render/halftone/inks/ink_curve_readers.h"
#include "render/halftone/library/part_kinds.h"
#include "render/halftone/mode7/mode7_stage.h"
#include "render/halftone/resample/ink_grid_readers.h"
#include "render/halftone/separation/lut_separation_object.h"
#include "render/halftone/separation/lut_stage_machine.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// Adapts the lookup-table separation's free functions to the LutSeparationKind interface. The part
// holds only the readers; everything belonging to one separation lives in the object that Create
// hands out and the other calls take back.
class LutSeparationPart final : public LutSeparationKind {
 public:
  explicit LutSeparationPart(const LutReaders& readers) : readers_(readers) {}

  uint32_t Create(const SepParams& params, const HtConfig& config, int32_t* firstCodeId,
                  LutSeparation** object) override {
    return CreateLutSeparation(params, config, firstCodeId, object);
  }
  uint32_t Stage(LutSeparation* object, const uint8_t* data, size_t size, int32_t* nextCodeId) override {
    // The readers go in with every resource, so the object is loaded through the same set from the
    // first stage to the last.
    return LoadLutStage(object, readers_, data, size, nextCodeId);
  }
  const HtParamRecord* ParamRecord(LutSeparation* object) override { return GetLutParamRecord(object); }
  uint64_t WorkSize(LutSeparation* object) override { return LutSeparationSize(object); }
  // Destruction needs the calibration reader as well, and it has to be the one the stages were
  // given, which is why it comes from readers_ and not from a new instance.
  uint32_t Destroy(LutSeparation* object) override { return DestroyLutSeparation(object, readers_.calibration); }

 private:
  LutReaders readers_;
};

// Adapts the mode-7 separation in the same way, but owns its readers directly instead of receiving
// them from BuiltParts. Only Stage uses them.
class Mode7SeparationPart final : public Mode7SeparationKind {
 public:
  uint32_t Create(const SepParams& params, const HtConfig& config, int32_t* firstCodeId,
                  Mode7Separation** object) override {
    return CreateMode7Separation(params, config, firstCodeId, object);
  }
  uint32_t Stage(Mode7Separation* object, const uint8_t* data, size_t size, int32_t* nextCodeId) override {
    return Mode7Stage(*object, workers_, data, size, nextCodeId);
  }
  const Mode7ParamRecord* ParamRecord(Mode7Separation* object) override { return Mode7ParamRecordOf(object); }
  // The size does not depend on the object, so the argument is left unnamed and a null one would
  // give the same figure.
  uint64_t WorkSize(Mode7Separation*) override { return Mode7SeparationSize(); }
  uint32_t Destroy(Mode7Separation* object) override { return DestroyMode7Separation(object); }

 private:
  Mode7Readers workers_;
};

// Stateless adapter for the first engine: every call works on the object passed in, so one part
// serves all instances.
class Engine1Part final : public Engine1Kind {
 public:
  uint32_t Create(const HtConfig& config, const SepInfo sepInfo[2], int32_t* firstCodeId,
                  HtEngine1** object) override {
    // Only the lookup-table records are passed on. BuildEngine fills the second entry with null
    // pointers when there is no second separation, so records[1] is then null, and the array
    // itself lives only for the duration of this call.
    const HtParamRecord* records[2] = {sepInfo[0].lutRecord, sepInfo[1].lutRecord};
    return CreateHtEngine1(config, records, firstCodeId, object);
  }
  uint32_t Stage(HtEngine1* object, const uint8_t* data, size_t size, int32_t* nextCodeId) override {
    return LoadHtEngine1Stage(*object, data, size, nextCodeId);
  }
  uint32_t Band(HtEngine1* object, const BandArgs& band) override { return HtEngine1Band(*object, band); }
  uint32_t PageEnd(HtEngine1* object) override { return HtEngine1PageEnd(*object); }
  uint64_t WorkSize(HtEngine1* object) override { return HtEngine1WorkSize(*object); }
  const uint8_t* ExportTables(HtEngine1* object, uint32_t* size) override { return BuildHtDataBlock(object, size); }
  uint32_t Destroy(HtEngine1* object) override { return DestroyHtEngine1(object); }
  // The object's memory is never locked beyond its allocation: nothing to release.
  uint32_t Finish(HtEngine1*) override { return kOk; }
};

// Stateless adapter for the second engine, which works from mode-7 records. Its Create has to look
// at both record kinds of the second entry, because a lookup-table record there would otherwise be
// dropped unnoticed when the mode-7 array is built.
class Engine2Part final : public Engine2Kind {
 public:
  uint32_t Create(const HtConfig& config, const SepInfo sepInfo[2], int32_t* firstCodeId,
                  HtEngine2** object) override {
    // Any second separation, of either kind, is refused by the engine.
    if (sepInfo[1].lutRecord) return kBadData;
    // A second mode-7 record is still passed on here, so that OpenHtEngine2 can see it and answer
    // for it.
    const Mode7ParamRecord* records[2] = {sepInfo[0].mode7Record, sepInfo[1].mode7Record};
    return OpenHtEngine2(config, records, firstCodeId, object);
  }
  uint32_t Stage(HtEngine2* object, const uint8_t* data, size_t size, int32_t* nextCodeId) override {
    return Ht2StageEntry(*object, data, size, nextCodeId);
  }
  uint32_t Band(HtEngine2* object, const BandArgs& b) override { return Ht2Band(*object, b); }
  uint32_t PageEnd(HtEngine2* object) override { return Ht2PageEnd(*object); }
  uint64_t WorkSize(HtEngine2* object) override { return Ht2WorkSize(*object); }
  const uint8_t* ExportTables(HtEngine2* object, uint32_t* size) override { return Ht2GetHtData(*object, size); }
  uint32_t Destroy(HtEngine2* object) override { return DestroyHtEngine2(object); }
  // There is nothing to finish for this engine, so the call succeeds without touching the object.
  uint32_t Finish(HtEngine2*) override { return kOk; }
};

// Owns one part of each kind and the lookup-table readers. The accessors return references into
// this object, so they stay valid only as long as it lives.
class BuiltParts final : public HalftoneParts {
 public:
  LutSeparationKind& Lut() override { return lut_; }
  Mode7SeparationKind& Mode7() override { return mode7_; }
  Engine1Kind& Engine1() override { return engine1_; }
  Engine2Kind& Engine2() override { return engine2_; }

 private:
  IccProfileReaders icc_;
  InkCurveReaders inkCurves_;
  InkGridReaders inkGrid_;
  CalibrationReaders calibration_;
  // Members are initialised in declaration order, so the four readers must stay declared above
  // lut_. Moved below it, they would be handed over before their constructors had run.
  LutSeparationPart lut_{LutReaders{icc_, inkCurves_, inkGrid_, calibration_}};
  Mode7SeparationPart mode7_;
  Engine1Part engine1_;
  Engine2Part engine2_;
};

}  // namespace

// Both statics are built on the first call, which the language makes safe between threads. The
// slot is constructed from built, so built must come first; it is then also destroyed last and
// outlives the slot.
common::SeamSlot<HalftoneParts>& PartsSeam() {
  static BuiltParts built;
  static common::SeamSlot<HalftoneParts> slot(built);
  return slot;
}

}  // namespace dithra

// The separations and engines an instance is built from, as the instance
// sees them. The instance switches on a separation's isMode7 flag and on the
// engine type and calls the matching kind below with its typed object; the
// kinds themselves live with the separations and engines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/platform/seam.h"
#include "render/halftone/lut_records/ht_param_record.h"
#include "render/halftone/lut_records/lut_separation.h"
#include "render/halftone/support/records.h"

namespace dithra {

// The objects of the parts that are built elsewhere; each is complete where
// its part lives.
struct Mode7Separation;
struct Mode7ParamRecord;
struct HtEngine1;
struct HtEngine2;

// What the engine creator learns of one separation: its kind and its record.
struct SepInfo {
  uint32_t isMode7;
  const HtParamRecord* lutRecord;       // isMode7 0
  const Mode7ParamRecord* mode7Record;  // isMode7 1
};

template <typename Object, typename Record>
class SeparationKind {
 public:
  // Creates the object from the private parameters (whose list lives until
  // the chain has ended) and the configuration; sets the first code id and,
  // on success, *object. A failing creator leaves nothing allocated.
  virtual uint32_t Create(const SepParams& params, const HtConfig& config, int32_t* firstCodeId, Object** object) = 0;
  // Consumes one resource of the chain (`size` bytes) and sets the next code id (-1 ends the chain).
  virtual uint32_t Stage(Object* object, const uint8_t* data, size_t size, int32_t* nextCodeId) = 0;
  virtual const Record* ParamRecord(Object* object) = 0;
  // The object's own size, without the holder's 32 bytes.
  virtual uint64_t WorkSize(Object* object) = 0;
  virtual uint32_t Destroy(Object* object) = 0;

 protected:
  ~SeparationKind() = default;
};

using LutSeparationKind = SeparationKind<LutSeparation, HtParamRecord>;
using Mode7SeparationKind = SeparationKind<Mode7Separation, Mode7ParamRecord>;

template <typename Engine>
class EngineKind {
 public:
  // sepInfo[1] holds no record without a second separation. Sets the first
  // code id (it starts at -1) and, on success, *object; a failing creator
  // leaves nothing allocated.
  virtual uint32_t Create(const HtConfig& config, const SepInfo sepInfo[2], int32_t* firstCodeId, Engine** object) = 0;
  virtual uint32_t Stage(Engine* object, const uint8_t* data, size_t size, int32_t* nextCodeId) = 0;
  // The band record of `Halftone`, as the export received it.
  virtual uint32_t Band(Engine* object, const BandArgs& band) = 0;
  virtual uint32_t PageEnd(Engine* object) = 0;
  virtual uint64_t WorkSize(Engine* object) = 0;
  // The engine's table block (it keeps ownership); null with *size 0 on failure.
  virtual const uint8_t* ExportTables(Engine* object, uint32_t* size) = 0;
  virtual uint32_t Destroy(Engine* object) = 0;
  // The last step of construction, after the chain.
  virtual uint32_t Finish(Engine* object) = 0;

 protected:
  ~EngineKind() = default;
};

using Engine1Kind = EngineKind<HtEngine1>;
using Engine2Kind = EngineKind<HtEngine2>;

class HalftoneParts {
 public:
  virtual ~HalftoneParts() = default;
  virtual LutSeparationKind& Lut() = 0;
  virtual Mode7SeparationKind& Mode7() = 0;
  virtual Engine1Kind& Engine1() = 0;
  virtual Engine2Kind& Engine2() = 0;
};

// The parts the library is built with; tests install stand-ins.
common::SeamSlot<HalftoneParts>& PartsSeam();
inline HalftoneParts& Parts() { return PartsSeam().Active(); }

}  // namespace dithra

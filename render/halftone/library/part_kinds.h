// The separations and engines an instance is built from, as the instance
// sees them. The instance switches on a separation's isMode7 flag and on the
// engine type and calls the matching kind below; the kinds themselves live
// with the separations and engines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/platform/seam.h"
#include "render/halftone/support/records.h"

namespace dithra {

// What the engine creator learns of one separation.
struct SepInfo {
  uint32_t isMode7;
  const void* paramRecord;  // the separation's halftone parameter record
};

// The band arguments of `Halftone`, passed to the engine unchanged.
struct BandArgs {
  uint8_t** inLines;
  uint8_t** outLines;
  uint32_t planeStride;
  uint32_t bitOffset;
  uint32_t width;
  uint32_t xStart;
  uint32_t lineCount;
  uint32_t y;
  uint32_t reserved1;
  uint64_t reserved2;
};

class SeparationKind {
 public:
  virtual ~SeparationKind() = default;
  // Creates the object from the private parameters (whose list lives until
  // the chain has ended) and the configuration; sets the first code id and,
  // on success, *object. A failing creator leaves nothing allocated.
  virtual uint32_t Create(const SepParams& params, const HtConfig& config, int32_t* firstCodeId, void** object) = 0;
  // Consumes one resource of the chain (`size` bytes) and sets the next code id (-1 ends the chain).
  virtual uint32_t Stage(void* object, const uint8_t* data, size_t size, int32_t* nextCodeId) = 0;
  virtual const void* ParamRecord(void* object) = 0;
  // The object's own size, without the holder's 32 bytes.
  virtual uint64_t WorkSize(void* object) = 0;
  virtual uint32_t Destroy(void* object) = 0;
};

class EngineKind {
 public:
  virtual ~EngineKind() = default;
  // sepInfo[1].paramRecord is null without a second separation. Sets the
  // first code id (it starts at -1) and, on success, *object; a failing
  // creator leaves nothing allocated.
  virtual uint32_t Create(const HtConfig& config, const SepInfo sepInfo[2], int32_t* firstCodeId, void** object) = 0;
  virtual uint32_t Stage(void* object, const uint8_t* data, size_t size, int32_t* nextCodeId) = 0;
  virtual uint32_t Band(void* object, const BandArgs& band) = 0;
  virtual uint32_t PageEnd(void* object) = 0;
  virtual uint64_t WorkSize(void* object) = 0;
  // The engine's table block (it keeps ownership); null with *size 0 on failure.
  virtual const uint8_t* ExportTables(void* object, uint32_t* size) = 0;
  virtual uint32_t Destroy(void* object) = 0;
  // The last step of construction, after the chain.
  virtual uint32_t Finish(void* object) = 0;
};

class HalftoneParts {
 public:
  virtual ~HalftoneParts() = default;
  virtual SeparationKind& LutSeparation() = 0;
  virtual SeparationKind& Mode7Separation() = 0;
  virtual EngineKind& Engine1() = 0;
  virtual EngineKind& Engine2() = 0;
};

// The parts the library is built with; tests install stand-ins.
common::SeamSlot<HalftoneParts>& PartsSeam();
inline HalftoneParts& Parts() { return PartsSeam().Active(); }

}  // namespace dithra

// The lookup-table separation's staged loader: each call consumes the
// resource of the code id it asked for last and names the next one, until
// the chain ends (-1) and the finishing steps run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/lut_records/lut_readers.h"
#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

constexpr uint32_t kTableChoiceItemId = 272;
constexpr uint32_t kAreaChoiceItemId = 288;
constexpr uint32_t kCalibrationItemId = 560;

// One resource of `size` bytes; sets *nextId. 0 or the first failure.
uint32_t LoadLutStage(LutSeparation* s, const LutReaders& readers, const uint8_t* data, size_t size,
                      int32_t* nextId);

// Whether auxiliary table A is loaded, and which of its three ids: the id,
// or 0 with clutAId set to -1.
uint32_t ChooseClutAId(LutSeparation& s);

}  // namespace dithra

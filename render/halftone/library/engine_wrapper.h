// The engine of an instance, in its wrapper: creation from the separations'
// records and the operations that switch on the engine type.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/library/instance.h"

namespace dithra {

// Creates the engine that follows separation 1 and runs its chain. The
// wrapper is stored in *slot once the engine object exists.
uint32_t BuildEngine(const HtConfig& config, const SepHolder* sep1, const SepHolder* sep2, const void* module,
                     HtEngine** slot);

uint32_t EngineBand(const HtEngine& engine, const BandArgs& band);
uint32_t EnginePageEnd(const HtEngine& engine);
uint64_t EngineWorkSize(const HtEngine& engine);
const uint8_t* EngineExportTables(const HtEngine& engine, uint32_t* size);
uint32_t EngineFinish(const HtEngine& engine);

// Destroys the engine object, then releases the wrapper: the object's code,
// or when it succeeded 259 / 260 for the wrapper's block.
uint32_t DestroyEngine(HtEngine* engine);

}  // namespace dithra

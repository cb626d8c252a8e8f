// The resource chain every loader walks: the stage handler consumes one
// resource and names the next by its code id, until -1.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dithra {

// (object, unpacked data, its size, next code id) -> result code.
using StageHandler = uint32_t (*)(void* object, const uint8_t* data, size_t size, int32_t* nextCodeId);

// Runs the chain from *codeId until it is -1. A missing resource gives 1;
// a failure of the container, the handler or the context release ends the
// chain with that code (the handler's code wins over the release's).
uint32_t RunResourceChain(const void* module, int32_t* codeId, void* object, StageHandler handler);

}  // namespace dithra

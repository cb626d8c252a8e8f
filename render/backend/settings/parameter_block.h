// The 100-byte SN parameter blocks filled by start id 26000. Value items are
// placed by their id relative to a base position p:
//   21000 + k (k 0..49):  little-endian u16 at p + 1 + 2k
//   22000 + k (k 0..99):  byte at p + 1 + k
//   23000 + k (k 1..25):  little-endian u16 at p + 2k
// and the block may end in a checksum over its first blockLength bytes.
#pragma once

#include <cstdint>

#include "render/backend/settings/print_mode_values.h"

namespace chromel {

using ParameterBlock = uint8_t[kParameterBlockBytes];

// False for an id outside the three ranges, a value of -1, or a position
// outside the block; the block is unchanged then.
bool WriteParameter(ParameterBlock& block, int32_t base, int16_t id, int16_t value);

// Sets one byte; false outside the block.
bool SetParameterByte(ParameterBlock& block, int32_t position, int32_t value);

// Stores the 16-bit sum of bytes 0 to length - 3, little-endian, in bytes
// length - 2 and length - 1. False (block unchanged) when length is outside
// 2..100.
bool StoreChecksum(ParameterBlock& block, int32_t length);

}  // namespace chromel

// PackBits, as the printer unpacks raster rows: a count byte n of 0..127
// followed by n + 1 literal bytes, or -127..-1 followed by one byte that
// stands for 1 - n copies. Runs shorter than the threshold stay literal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace weftrun {

// The most bytes `length` input bytes can pack into, for any threshold (a
// threshold of 1 or 2 turns every lone byte into a two-byte block).
constexpr size_t PackBitsWorstCase(size_t length) { return 2 * length + 2; }

constexpr size_t kPackFailed = static_cast<size_t>(-1);

// Packs `length` bytes with |threshold| (a signed byte; -3 by default) as the
// shortest run worth a repeat block; a positive threshold also starts each
// literal block with that many bytes. Returns the packed length, full width
// (the caller refuses rows the printer cannot take). With a null `out` only
// the size is counted; otherwise `out` holds `capacity` bytes, and a pack
// that would not fit writes nothing past it and returns kPackFailed. Bytes
// of `out` after the packed length, up to `capacity`, may be overwritten.
size_t CompressRunLength(const uint8_t* source, size_t length, uint8_t* out, size_t capacity, int8_t threshold);

}  // namespace weftrun

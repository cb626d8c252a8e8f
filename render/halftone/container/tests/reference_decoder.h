// A second decoder of packed-resource streams for the tests, written apart
// from the library's: it walks the canonical code bit by bit instead of
// using a look-up table, keeps its own model, and records what every rebuild
// saw and produced, so that the library's code builder can be compared with
// it rebuild by rebuild.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace reference {

struct Rebuild {
  std::vector<uint32_t> countsBefore;  // the symbol counts the rebuild started from
  std::vector<uint32_t> lengths;       // the code lengths it gave
};

struct Decoded {
  std::optional<std::vector<uint8_t>> bytes;  // empty on failure
  std::vector<Rebuild> rebuilds;              // the first is the initial code
};

// Code lengths of the 392 symbols for the given counts.
std::vector<uint32_t> CodeLengths(const std::vector<uint32_t>& counts);

// Decodes a stream (byte count, then bits).
Decoded Decode(const std::vector<uint8_t>& stream);

}  // namespace reference

// Colour tables arrive planar (all nodes of plane 0, then plane 1, ...);
// the library reads them node-interleaved.
#pragma once

#include <cstdint>

namespace dithra {

// Checks the table's header and re-lays its data out in place: byte
// node * planes + p takes what byte p * nodes + node held. Results: 0, -300
// for a damaged header (nothing is read past `length`), 257..260 for memory
// failures of the scratch blocks.
int32_t RelayoutColorTable(uint8_t* table, int32_t length);

}  // namespace dithra

// The plain colour model behind the house set's colour tables: RGB to ink
// amounts (0..255) for the 4-ink and the 8-ink set, at any RGB point.
//
// 1. Subtractive complements: c = 1 - R/255, m = 1 - G/255, y = 1 - B/255.
// 2. Full gray-component replacement: k = min(c, m, y) goes to black and is
//    taken out of c, m and y, so the gray axis is printed with black alone.
// 3. Total ink limit 2.6 (of 4.0): above it every ink is scaled down evenly.
// 4. 8 inks: cyan, magenta and black are each split into a light and a dark
//    ink. Up to half the amount the light ink rises alone (light = 2a); from
//    there it falls as the dark ink rises (light = 2 - 2a, dark = 2a - 1).
//    Ink code 11 stays 0: the set has no use for a fourth chromatic ink.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/house_data/house_modes.h"

namespace house_data {

// The ink codes of a node, in the order of the table's inks.
std::vector<uint8_t> InkCodes(HouseInks inks);
// Position of black (code 0) among them.
uint32_t BlackPosition(HouseInks inks);
// The inks of one RGB point, in the order of InkCodes.
std::vector<uint8_t> InkAmounts(HouseInks inks, uint8_t r, uint8_t g, uint8_t b);

// The 17 node positions of every axis: 0, 16, ..., 240, 255.
std::vector<uint8_t> NodePositions();

}  // namespace house_data

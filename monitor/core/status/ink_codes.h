// The ink code space and the ink colour space of the binary reply: two
// parallel lists, position k of one standing for the same ink as position k
// of the other. Colour 0x00 occurs twice (positions 2 and 7); where the
// search starts decides which one a slot gets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pellark {

constexpr size_t kInkKinds = 9;
constexpr uint8_t kInkCodeList[kInkKinds] = {0x07, 0x0F, 0x0B, 0x0A, 0x06, 0x03, 0x04, 0x01, 0x05};
constexpr uint8_t kInkColourList[kInkKinds] = {0x05, 0x0C, 0x00, 0x08, 0x04, 0x01, 0x02, 0x00, 0x03};

}  // namespace pellark

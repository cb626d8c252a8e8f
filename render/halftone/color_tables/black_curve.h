// The black curve of a colour table: from blackStart per cent of full black
// at gray level 0 to blackEnd per cent at level 255, a parabola. Black
// generation on the gray axis and the black axis of four-axis tables divide
// by it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dithra {

// ((((s - e) x (255 - i)^2) + 1) / 255 + e x 255) / 100, in full width
// (divisions truncate toward zero).
int64_t BlackCurveValue(int32_t i, int32_t start, int32_t end);

// Black generation of one gray-axis black value b: b x 255 / c rounded, with
// c the curve at b; false (768) when c is 0 or below. The result is clamped
// to 0..255.
bool GenerateBlack(uint8_t* b, int32_t start, int32_t end);

// Four-axis tables: the first `nodes` nodes (the black axis at RGB 0, 0, 0)
// of `stride` inks keep only their last ink, mapped through the inverse of
// the black curve. 0; 768 when the curve is 0 or below anywhere, does not
// rise where the inverse needs it, or the nodes exceed the table; 257 / 258
// / 259 / 260 for its work block.
uint32_t BuildBlackAxis(uint8_t* table, size_t tableSize, int32_t start, int32_t end, int32_t nodes,
                        uint32_t stride);

}  // namespace dithra

// A lookup grid as the tetrahedral interpolation reads it: node positions
// per axis and a node-interleaved table, checked once before any look-up.
#pragma once

#include <cstdint>

#include "render/halftone/lut_records/clut_block.h"
#include "render/halftone/lut_records/ht_param_record.h"

namespace dithra {

struct GridAxes {
  uint32_t size[4];          // nodes per axis; size[3] is 1 for a three-axis grid
  const uint8_t* nodes[4];   // positions of each axis (nodes[3] unused with one node)
  uint32_t channels;         // bytes per node
  const uint8_t* table;      // size[0] x size[1] x size[2] x size[3] nodes
};

// Where a pixel's three components lie.
struct PixelLayout {
  uint32_t stride;
  uint32_t r, g, b;
};

// The layout the resampling works in: four bytes a pixel, R, G, B from the second.
constexpr PixelLayout kWorkingLayout{4, 1, 2, 3};

// 0, or 768 unless every axis in use has 2..64 positions rising strictly
// from 0 to 255 (the fourth may have a single node), channels are 1..16 and
// the table is there. Every look-up then finds a cell of non-zero width.
uint32_t CheckGridAxes(const GridAxes& grid);

// The record's ink table.
GridAxes InkGridAxes(const HtParamRecord& record);
// An auxiliary table; its positions are copied into `positions`: false when
// one lies above 255.
bool ClutGridAxes(const ClutBlock& block, uint8_t positions[3][64], GridAxes* grid);

// One corner of a cell as offsets (di, dj, dk) from its lower corner, with
// its weight.
struct TetraCorner {
  uint32_t di, dj, dk, weight;
};

// The tetrahedron of a cell that holds the fractions (fa, fb, fc), each in
// units of the cell width d, and its four corners, whose weights add up to d.
void ChooseTetrahedron(uint32_t fa, uint32_t fb, uint32_t fc, uint32_t d, TetraCorner corners[4]);

// The tetrahedral look-up of (a, b, c) at fourth-axis node l: for each of
// the first `channels` channels the weighted corner sum, whose weights add
// up to the first axis's cell width, returned in *width.
void TetrahedralSums(const GridAxes& grid, uint32_t a, uint32_t b, uint32_t c, uint32_t l, uint32_t channels,
                     uint32_t* sums, uint32_t* width);

// The cell of value v on an axis of `count` ascending positions (8-bit
// nodes or a profile's 16-bit grid): the upper node i >= 1 with
// nodes[i - 1] < v <= nodes[i] (i = 1 for v <= nodes[1]; the last cell for
// v above the last position).
template <typename Position>
uint32_t UpperNode(const Position* nodes, uint32_t count, uint32_t v) {
  uint32_t i = 1;
  while (i + 1 < count && v > nodes[i]) ++i;
  return i;
}

}  // namespace dithra

// Where each input level falls on the separation's ink table: the first
// engine resamples that table through one index that serves all three
// axes, so the axes must be alike.
#pragma once

#include <cstdint>

#include "render/halftone/lut_records/ht_param_record.h"

namespace dithra {

struct GridIndex {
  uint32_t cell[256];      // lower node of the level's cell
  uint32_t fraction[256];  // position in the cell, out of 128
  uint32_t nodeCount;      // N nodes per axis
  uint32_t inkCount;       // K bytes per node
  const uint8_t* inkTable;  // N x N x N nodes of K bytes, the last axis fastest
};

// Builds the index from the record's table: 0, or 768 when the table is
// not a three-axis table of 2..64 nodes on every axis with the same node
// positions (strictly ascending from 0 to 255), or has no ink table or an
// ink count outside 1..16. Level v lies in the cell i with
// nodes[i] <= v < nodes[i + 1] (255 in the last cell), at
// ((v - nodes[i]) x 128 + d / 2) / d with d the cell's width.
uint32_t BuildGridIndex(GridIndex* index, const HtParamRecord& record);

// 0 when an index can be used to read its table (counts in range, every
// cell below N - 1 and every fraction at most 128), else 768.
uint32_t CheckGridIndex(const GridIndex& index);

}  // namespace dithra

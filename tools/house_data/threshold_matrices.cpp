// The first engine's threshold matrices, one under each default dot-table
// id (701 ratio code 0, 702 ratio code 2, 703 ratio code 3, 704 ratio code
// 1), so the selection table names no explicit dot table (its ozar columns
// are -1) and every resolution ratio the engine halftones finds its tile.
//
// How the values were chosen: a 128 x 128 tile (a power of two, as the
// kernels' wrap mask needs) ordered as the recursive dispersed-dot (Bayer)
// matrix, whose every 2^k x 2^k sub-square holds one cell of each 4^k rank
// class, so any mean level lights an evenly spread set of cells. Rank r of
// 128^2 becomes the threshold r x 4080 / 16384 (0..4079, one dot = 4080), so
// a level L sets about L / 4080 of the cells and level 0 none. Each ink
// starts at its own offset (multiples of 40 and 72 columns and rows, taken
// modulo the tile) so that the inks' dots do not fall on the same cells.
// The 4-ink set's ratio-0 tile uses the kind-1 block (row pairs); the other
// tiles, and every 8-ink tile, the kind-2 block (kind 1 has no 8-ink table).
#include "testing/fixtures/matrix_block/matrix_block_writer.h"
#include "tools/house_data/families.h"

namespace house_data {
namespace {

constexpr int32_t kTileBits = 7;
constexpr int32_t kTile = 1 << kTileBits;

int32_t BayerRank(int32_t x, int32_t y) {
  static constexpr int32_t kQuad[2][2] = {{0, 2}, {3, 1}};
  int32_t rank = 0;
  for (int32_t bit = 0; bit < kTileBits; ++bit) rank = 4 * rank + kQuad[(y >> bit) & 1][(x >> bit) & 1];
  return rank;
}

std::vector<uint8_t> Tile(uint8_t kind, int32_t inks) {
  fixtures::MatrixBlockSpec spec;
  spec.kind = kind;
  spec.width = kTile;
  spec.height = kTile;
  spec.inkCount = inks;
  for (int32_t i = 0; i < inks; ++i) {
    spec.offsets.push_back({static_cast<int16_t>(i * 40 % kTile), static_cast<int16_t>(i * 72 % kTile)});
  }
  spec.cell = [](int32_t x, int32_t y) {
    return static_cast<int16_t>(BayerRank(x, y) * 4080 / (kTile * kTile));
  };
  return fixtures::WriteMatrixBlock(spec);
}

}  // namespace

void AddThresholdMatrices(HouseSet& set) {
  const bool four = set.inks() == HouseInks::kFour;
  const int32_t inks = four ? 4 : 8;
  set.AddPacked(kDotTableRatio0Id, Tile(four ? 1 : 2, inks));
  for (int32_t id : {kDotTableRatio2Id, kDotTableRatio3Id, kDotTableRatio1Id}) set.AddPacked(id, Tile(2, inks));
}

}  // namespace house_data

// The optional tables the GRAPHICS rows name, all chosen to leave colours
// as they are, so the chain's optional stages run without changing a job's
// look:
// - auxiliary table A (codes 240, 241, 242, one per area) and B (220): the
//   identity RGB -> RGB on 9 nodes per axis (0, 32, ..., 224, 255);
// - the gamma-and-matrix table (230): gamma 1.00 and the identity matrix
//   (16384 = 1.0 on the diagonal).
#include "testing/fixtures/color_tables/color_table_writer.h"
#include "tools/house_data/families.h"

namespace house_data {
namespace {

std::vector<uint8_t> IdentityRgbTable() {
  fixtures::ClutSpec c;
  c.kind = 1;
  c.inkCodes = {1, 2, 3};  // channel codes: read past, never used
  std::vector<uint8_t> p;
  for (int i = 0; i < 8; ++i) p.push_back(static_cast<uint8_t>(32 * i));
  p.push_back(255);
  c.positions = {p, p, p};
  for (uint8_t r : p) {
    for (uint8_t g : p) {
      for (uint8_t b : p) c.nodes.insert(c.nodes.end(), {r, g, b});
    }
  }
  return fixtures::TaggedTableBytes({fixtures::ClutSection(c)});
}

std::vector<uint8_t> IdentityGammaMatrix() {
  std::vector<uint8_t> matrix;
  for (int i = 0; i < 9; ++i) fixtures::PutU16(matrix, i % 4 == 0 ? 16384 : 0);
  return fixtures::TaggedTableBytes({{"gama", {100}}, {"clut", matrix}});
}

}  // namespace

void AddAuxiliaryTables(HouseSet& set) {
  const std::vector<uint8_t> rgb = IdentityRgbTable();
  set.AddPacked(kClutBId, rgb);
  for (int32_t area : kAreaOffsets) set.AddPacked(kClutABaseId + area, rgb);
  set.AddPacked(kGammaClutId, IdentityGammaMatrix());
}

}  // namespace house_data

// The colour tables of the set, both from the colour model (color_model.h)
// on 17 nodes per axis:
// - the tagged table (code 200), packed as a colour table (BA): 'clut' of
//   kind 9 with the set's ink codes, 'encd' 1, 1, 1, 1 (ink values 0..255),
//   'cdbg' and 'mdbg' 100 / 100 (a flat black curve), 'gama' 150 (the
//   library's own default), 'mlut' (black of each gray-diagonal node) and
//   'cgry' (the inks of each gray-diagonal node);
// - the header-form table (code 210, version '2'), packed as data (B9) and
//   so stored node-interleaved: kind 1 (black is the last ink; kind 4 puts it
//   sixth for 8 inks), black curve 100 / 100, the diagonal's black values and
//   gray table.
#include "tools/house_data/color_model.h"
#include "tools/house_data/families.h"
#include "testing/fixtures/color_tables/color_table_writer.h"

namespace house_data {
namespace {

struct Grid {
  std::vector<uint8_t> positions = NodePositions();
  std::vector<uint8_t> nodes;     // node-interleaved, the last axis fastest
  std::vector<uint8_t> diagonalBlack;
  std::vector<uint8_t> diagonalInks;
};

Grid BuildGrid(HouseInks inks) {
  Grid g;
  const uint32_t black = BlackPosition(inks);
  for (uint8_t r : g.positions) {
    for (uint8_t gr : g.positions) {
      for (uint8_t b : g.positions) {
        std::vector<uint8_t> node = InkAmounts(inks, r, gr, b);
        g.nodes.insert(g.nodes.end(), node.begin(), node.end());
      }
    }
  }
  for (uint8_t v : g.positions) {
    std::vector<uint8_t> node = InkAmounts(inks, v, v, v);
    g.diagonalBlack.push_back(node[black]);
    g.diagonalInks.insert(g.diagonalInks.end(), node.begin(), node.end());
  }
  return g;
}

std::vector<uint8_t> I16(int16_t a, int16_t b) {
  std::vector<uint8_t> out;
  fixtures::PutU16(out, static_cast<uint16_t>(a));
  fixtures::PutU16(out, static_cast<uint16_t>(b));
  return out;
}

std::vector<uint8_t> TaggedTable(HouseInks inks, const Grid& g) {
  fixtures::ClutSpec clut;
  clut.kind = 9;
  clut.inkCodes = InkCodes(inks);
  clut.positions = {g.positions, g.positions, g.positions};
  clut.nodes = g.nodes;
  // 'mlut' and 'cgry': a count of 0 bytes to skip, then the data.
  std::vector<uint8_t> mlut = {0, 0, 0, 0};
  mlut.insert(mlut.end(), g.diagonalBlack.begin(), g.diagonalBlack.end());
  std::vector<uint8_t> cgry = {0, 0, 0, 0};
  cgry.insert(cgry.end(), g.diagonalInks.begin(), g.diagonalInks.end());
  std::vector<uint8_t> gama;
  fixtures::PutU16(gama, 150);
  return fixtures::TaggedTableBytes({fixtures::ClutSection(clut, true),
                                     {"encd", {1, 1, 1, 1}},
                                     {"cdbg", I16(100, 100)},
                                     {"mdbg", I16(100, 100)},
                                     {"gama", gama},
                                     {"mlut", mlut},
                                     {"cgry", cgry}});
}

std::vector<uint8_t> HeaderTable(HouseInks inks, const Grid& g) {
  fixtures::HeaderTableSpec t;
  t.version = '2';
  t.kind = inks == HouseInks::kFour ? 1 : 4;
  t.blackStart = 100;
  t.blackEnd = 100;
  t.positions = {g.positions, g.positions, g.positions};
  t.inkCount = static_cast<uint8_t>(InkCodes(inks).size());
  t.nodes = g.nodes;
  t.blackValues = g.diagonalBlack;
  t.grayTable = g.diagonalInks;
  return fixtures::HeaderTableBytes(t);
}

}  // namespace

void AddColorTables(HouseSet& set) {
  const Grid grid = BuildGrid(set.inks());
  set.AddPackedColorTable(kTaggedColorTableId, TaggedTable(set.inks(), grid));
  set.AddPacked(kHeaderColorTableId, HeaderTable(set.inks(), grid));
}

}  // namespace house_data

// What the separation tests share: a job, a small selection table and
// colour table for it, the caller's parameter items, and a driver that walks
// the chain over a map of resources and records which ids it asked for.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/halftone/lut_records/lut_readers.h"
#include "render/halftone/separation/lut_stage_machine.h"
#include "render/halftone/support/records.h"
#include "testing/fixtures/color_tables/color_table_writer.h"

namespace dithra_test {

struct RowIds {
  int32_t cmm = 200, clutA = -1, clutB = -1, gammaClut = -1, srcProf = -1, ink = -1, smb = 400, ht = 600;
};

// A version-521 table with one row for the default job (ED, PLAIN, 720 x
// 720, PHOTO, 2 bits) and area offsets 0, 10, 20.
inline std::vector<uint8_t> SelectionTable(const RowIds& ids) {
  auto n = [](int32_t v) { return std::to_string(v) + "\t"; };
  std::string text =
      "t\r\n//521\r\ns\r\nCMM-ID\tcLUT-ID\teCnv-ID\tcsMat-ID\tsrcProf-ID\tINK-ID\tSMB-ID\tbSMB-ID\tozar_dither\t"
      "ozar_extbl\tozar_vinfo\tozar_tmp\tHT-ID\tHalftone\tmedia\tH-RES\tV-RES\tDocType\tsubType\tOUT_BIT\tink_set\t"
      "upper\tlower\tleft\tright\tMicro\tx\tx\tx\tx\tx\tx\tx\tx\tcS\tmS\r\n";
  text += n(ids.cmm) + n(ids.clutA) + n(ids.clutB) + n(ids.gammaClut) + n(ids.srcProf) + n(ids.ink) + n(ids.smb) +
          "-1\t-1\t-1\t-1\t-1\t" + n(ids.ht) + "ED\tPLAIN\t720\t720\tPHOTO\t0\t2\tCMYK\t0\t0\t0\t0\tM\t" +
          "-\t-\t-\t-\t-\t-\t-\t-\t0\t0\r\n";
  text += "//\r\nNO-HT\tED\tDA\tDB\r\n0\tPLAIN\r\nPHOTO\r\nPHOTO\r\n//\r\n3\t0\t10\t20\r\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

// 2 x 2 x 2 nodes of inks 1, 2, 3, 0 (black last), kind 1: node n, ink k
// holds 16 x n + k.
inline fixtures::ClutSpec SmallClut() {
  fixtures::ClutSpec c;
  c.kind = 1;
  c.inkCodes = {1, 2, 3, 0};
  c.positions = {{0, 255}, {0, 255}, {0, 255}};
  for (int n = 0; n < 8; ++n) {
    for (int k = 0; k < 4; ++k) c.nodes.push_back(static_cast<uint8_t>(16 * n + k));
  }
  return c;
}
inline std::vector<uint8_t> SmallColorTable(const fixtures::ClutSpec& clut = SmallClut()) {
  return fixtures::TaggedTableBytes({fixtures::ClutSection(clut)});
}

inline dithra::HtConfig DefaultConfig() {
  dithra::HtConfig c{};
  c.mode = 1;
  c.colourType = 1;
  c.inkSet = 1;
  c.resX = 720;
  c.resY = 720;
  c.outBits = 2;
  return c;
}

// The caller's parameter list: a header and room for eight items.
struct Items {
  dithra::ParamList head{0, 0};
  dithra::ParamItem items[8] = {};
  void Add(uint32_t id, const void* data) { items[head.count++] = dithra::ParamItem{id, 0, data}; }
};

struct ChainRun {
  uint32_t code = 0;
  std::vector<int32_t> requested;  // every code id asked for, the first (0) included
};

inline ChainRun RunChain(dithra::LutSeparation* s, const dithra::LutReaders& readers,
                         const std::map<int32_t, std::vector<uint8_t>>& resources) {
  ChainRun run;
  int32_t id = 0;
  while (id != -1) {
    run.requested.push_back(id);
    auto it = resources.find(id);
    if (it == resources.end()) {
      run.code = 1;  // as the chain answers a missing resource
      break;
    }
    run.code = dithra::LoadLutStage(s, readers, it->second.data(), it->second.size(), &id);
    if (run.code != 0) break;
  }
  return run;
}

}  // namespace dithra_test

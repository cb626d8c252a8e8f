// The ic_data text (code 990) of the rank route, in tagged form: how the
// caller's measured head ranks are compared with the ranks the set's data
// was made for.
//
// - Reference ranks: row 1 is nominal (50) for every ink; row 2 is the
//   set's second head row, one rank off in alternating directions, so the
//   two rows differ where a correction would show.
// - 'fid' ranks nominal; the defaults those of rank type 1 (step 2, range
//   3, lowest 30, upper 20, lower 0).
// - Mode: at 1440 dpi across with the Micro text M1 the two head rows are
//   measured apart ("dual": row 1 as measured, row 2 as measured, and row 1
//   shifted to the nominal mean); every other mode compares row 1 alone.
#include <string>

#include "tools/house_data/families.h"

namespace house_data {
namespace {

std::string RankRow(uint32_t inks, bool alternate) {
  std::string row;
  for (uint32_t i = 0; i < inks; ++i) {
    if (i) row += '-';
    row += std::to_string(alternate ? (i % 2 ? 49 : 51) : 50);
  }
  return row;
}

}  // namespace

void AddIcData(HouseSet& set) {
  const uint32_t inks = set.inks() == HouseInks::kFour ? 4 : 8;
  std::string text = "zzzz<ic_data>\r\n<version=\"10_03\">\r\n";
  text += "<!-- house data set: reference ranks of the set's two head rows -->\r\n";
  text += "<ink_num=" + std::to_string(inks) + ">\r\n";
  text += "<id_row=2>\r\n<id=0:" + RankRow(inks, false) + ">\r\n<id=1:" + RankRow(inks, true) + ">\r\n";
  text += "<fid_row=1>\r\n<fid=0:50>\r\n";
  text += "<default_id_step=2>\r\n<default_nc_range=3>\r\n<default_id_lowest_value=30>\r\n";
  text += "<default_rank_upper_limmt=20>\r\n<default_rank_lower_limmt=0>\r\n";
  text += "<mode>micro h_res v_res mode&\r\n";
  text += "M1 1440 * dual n1 n2 a1&\r\n";
  text += "* * * single n1&\r\n";
  text += "</mode>\r\n</ic_data>\r\n";
  set.AddPacked(kIcDataId, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace house_data

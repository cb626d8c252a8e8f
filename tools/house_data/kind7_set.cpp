// How the kind-7 set's values were chosen:
//
// Selection table: one row per print mode of the model: halftone ED (mode
// 1) and DB (mode 3), the document type at index 7, three media, the four
// resolutions 720 x 720, 1440 x 720, 2880 x 720 and 720 x 1440, and 1 and
// 2 bits: 48 rows, all naming the same parameter block (CMM-ID 1). The
// dot tables, the correction block and the matrix come with the engine's
// loader: until then the rows name none (-1). There are no lookup-table
// rows, so a kind-7 job that fails cannot pass through another kind.
//
// Parameter block, from a grey model: 256 levels on the 65280 scale (scale
// code 3), the eight inks in the plane order 1, 4, 2, 5, 3, 0, 7, 11. Level
// j asks for the darkness d = j / 255; the light inks (4, 5, 7) carry the
// lower half, each rising as sin(pi d) to its weight and falling again;
// the dark inks (1, 2, 3, 11) rise as d^2, and black (0) as d^3. The
// weights keep the darkest level's total at 2.2 full inks, so the limit of
// 420 / 255 (1.65 full inks) scales the dark rows down. Toning: the
// standard +-75 ranges, abscissae -50, -15, 15, 50 for every ink, and
// ordinates that warm or cool by at most 6 hundredths (y2 is 0 as unit
// code 1 asks).
//
// Ink-configuration text: ink_num 8, three id rows of the plane position
// numbers, a color_cnv line for ink set 9 pairing each ink with itself,
// small defaults, and one mode row per resolution pair.
#include "tools/house_data/kind7_set.h"

#include <cmath>
#include <string>

#include "testing/fixtures/halftone_data/halftone_data_builder.h"

namespace house_data {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr int32_t kLevels = 256;
constexpr int32_t kFullScale = 65280;
constexpr uint8_t kCodes[8] = {1, 4, 2, 5, 3, 0, 7, 11};

void Put16(std::vector<uint8_t>& b, int32_t v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// The model's demand of ink code `code` at darkness d, in full inks.
double Demand(uint8_t code, double d) {
  switch (code) {
    case 4: case 5: return 0.45 * std::sin(kPi * d);
    case 7: return 0.30 * std::sin(kPi * d);
    case 0: return 0.40 * d * d * d;
    case 11: return 0.20 * d * d;
    default: return 0.40 * d * d;  // 1, 2, 3
  }
}

std::vector<uint8_t> Abwp() {
  std::vector<uint8_t> b;
  PutTag(b, "abwp");
  b.push_back(0);  // byte 4, kept
  b.push_back(8);
  b.push_back(1);  // byte 6, kept
  Put16(b, kLevels);
  Put16(b, 10);  // gammaBase: the data is linear at gamma 1.0 (x 10)
  b.push_back(0);  // byte 11, kept
  b.push_back(3);  // scale code 3: 65280
  Put16(b, 0);
  b.insert(b.end(), kCodes, kCodes + 8);
  for (int32_t j = 0; j < kLevels; ++j) b.push_back(static_cast<uint8_t>(j));
  for (int32_t j = 0; j < kLevels; ++j) {
    for (uint8_t code : kCodes) Put16(b, static_cast<int32_t>(std::lround(Demand(code, j / 255.0) * kFullScale)));
  }
  return b;
}

std::vector<uint8_t> Inkd() {
  std::vector<uint8_t> b;
  PutTag(b, "inkd");
  for (int v = 1; v <= 18; ++v) Put16(b, v == 12 ? kKind7TotalInkLimit : 0);
  return b;
}

std::vector<uint8_t> Ctcn() {
  std::vector<uint8_t> b;
  PutTag(b, "ctcn");
  b.push_back(8);
  b.push_back(1);  // byte 5, kept
  b.push_back(4);
  b.push_back(1);  // unit code 1: hundredths
  b.insert(b.end(), kCodes, kCodes + 8);
  for (int c = 0; c < 3; ++c) {
    Put16(b, 75);
    Put16(b, -75);
  }
  for (int row = 0; row < 8; ++row) {
    for (int32_t x : {-50, -15, 15, 50}) Put16(b, x);
  }
  for (int row = 0; row < 8; ++row) {
    for (int32_t y : {6, -6, 0, -2, 2, -3}) Put16(b, y);
  }
  return b;
}

}  // namespace

std::vector<uint8_t> Kind7SelectionTable() {
  std::string t = "kind-7 house table\r\n//600 eight inks, second engine\r\nfields\r\n";
  t += "CMM-ID INK-ID SMB-ID ozar_dither Halftone DocType media subType H-RES V-RES OUT_BIT ink_set Micro\r\n";
  const char* const media[kKind7MediaCount] = {"PLAIN", "MATTE", "GLOSS"};
  const int32_t res[4][2] = {{720, 720}, {1440, 720}, {2880, 720}, {720, 1440}};
  for (const char* ht : {"ED", "DB"}) {
    for (const char* m : media) {
      for (const auto& r : res) {
        for (int bits : {1, 2}) {
          t += std::to_string(kKind7ParamBlockId) + " -1 -1 -1 " + ht + " GREY8 " + m + " 0 " + std::to_string(r[0]) +
               " " + std::to_string(r[1]) + " " + std::to_string(bits) + " HOUSE8 M1\r\n";
        }
      }
    }
  }
  t += "// names\r\nHT0 ED HT2 DB\r\nPLAIN MATTE GLOSS\r\nD0 D1 D2 D3 D4 D5 D6 GREY8\r\n";
  return std::vector<uint8_t>(t.begin(), t.end());
}

std::vector<uint8_t> Kind7ParamBlock() {
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> sections = {
      {"inkd", Inkd()}, {"abwp", Abwp()}, {"ctcn", Ctcn()}};
  std::vector<uint8_t> b;
  const char header[] = "house kind-7 block ";  // 20 bytes the reader never looks at
  b.insert(b.end(), header, header + 20);
  Put32(b, static_cast<uint32_t>(sections.size()));
  uint32_t offset = static_cast<uint32_t>(24 + 8 * sections.size());
  for (const auto& s : sections) {
    PutTag(b, s.first);
    Put32(b, offset);
    offset += static_cast<uint32_t>(s.second.size());
  }
  for (const auto& s : sections) b.insert(b.end(), s.second.begin(), s.second.end());
  return b;
}

std::vector<uint8_t> Kind7IcData() {
  const std::string t =
      "zzzz\r\n<ic_data>\r\n<version=\"10_03\">\r\n<ink_num=8>\r\n<id_row=3>\r\n"
      "<id=0:1-2-3-4-5-6-7-8>\r\n<id=1:2-2-4-4-6-6-8-8>\r\n<id=2:1-1-1-1-2-2-2-2>\r\n"
      "<color_cnv=9:HOUSE8::1:2:3:4:5:6:7:8>\r\n"
      "<default_id_step=8>\r\n<default_id_lowest_value=16>\r\n<default_rank_lower_limmt=2>\r\n"
      "<default_rank_upper_limmt=9>\r\n<default_nc_range=4>\r\n<mode>\r\n"
      "720 720 single a 1 &\r\n1440 720 dual a 1 m 2 n 3 &\r\n2880 720 smbrate m 1 2 3 4 &\r\n"
      "720 1440 single n 2 &\r\n</mode>\r\n</ic_data>\r\n";
  return std::vector<uint8_t>(t.begin(), t.end());
}

void AddKind7HouseData(fixtures::ResourceLibraryBuilder& library) {
  fixtures::HalftoneDataBuilder data;
  data.AddPacked(kKind7SelectionId, Kind7SelectionTable());
  data.AddPacked(kKind7ParamBlockId, Kind7ParamBlock());
  data.AddPacked(kKind7IcDataId, Kind7IcData());
  for (const auto& [key, bytes] : data.library().resources()) library.Add(key.first, key.second, bytes);
}

}  // namespace house_data

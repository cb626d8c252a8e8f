// A separation and its rank record as the rank route sets them up: ink set
// 9 ("CMYK8", Micro "M1", 720 x 720, eight inks) and two "CW:" records of
// eight values each.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "render/halftone/icdata/rank_calibration.h"

namespace dithra_test {

struct RankRecord {
  std::unique_ptr<dithra::LutSeparation> sep = std::make_unique<dithra::LutSeparation>();
  std::unique_ptr<dithra::HtParamRecord> record = std::make_unique<dithra::HtParamRecord>();
  std::unique_ptr<dithra::RankCalibration> cal = std::make_unique<dithra::RankCalibration>();

  RankRecord() {
    dithra::LutSeparation& s = *sep;
    s.record = record.get();
    s.config.inkSet = 9;
    s.config.resX = 720;
    s.config.resY = 720;
    std::strcpy(s.inkSetText, "CMYK8");
    std::strcpy(s.microText, "M1");
    record->inkCount = 8;
    dithra::RankCalibration& c = *cal;
    c.separation = sep.get();
    c.paramRecord = record.get();
    c.mode = dithra::kRankSingle;
    for (uint8_t i = 0; i < dithra::kRankInks; ++i) c.inkMap[i] = i;
    std::memcpy(c.rankText, "22222", 5);
    c.cwValueCount = 8;
    c.cwRecordCount = 2;
    const uint8_t first[8] = {48, 50, 52, 54, 46, 50, 50, 50};
    const uint8_t second[8] = {60, 61, 62, 63, 64, 65, 66, 67};
    std::memcpy(c.cwValues[0], first, 8);
    std::memcpy(c.cwValues[1], second, 8);
  }

  std::vector<uint8_t> Row(const dithra::RankBlock& b, int row) const {
    return std::vector<uint8_t>(b.rows[row], b.rows[row] + b.count);
  }
};

// "zzzz", the document with a version line, `body` and the closing tag.
inline std::vector<uint8_t> IcText(const std::string& body) {
  const std::string text = "zzzz<ic_data>\r\n<version=\"10_03\">\r\n" + body + "\r\n</ic_data>\r\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace dithra_test

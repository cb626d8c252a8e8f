#include "render/backend/tagged/jpeg/encoder_tables.h"

#include <algorithm>

namespace chromel {
namespace {

// The DC value of a white padding block from its level: the level in
// quantised DC units, moved 4 away from zero and kept within the 8-bit DC
// range. A zero luma level moves down; a zero chroma level stays.
int32_t PaddingDc(int32_t level, int32_t q0, bool zeroStaysZero) {
  int32_t h = level * 8 / q0;
  if (h > 0) {
    h += 4;
  } else if (h < 0 || !zeroStaysZero) {
    h -= 4;
  }
  return std::clamp(h, -1023, 1023);
}

}  // namespace

void BuildEncoderTables(const TableChoice& choice, EncoderTables& t) {
  t.transform = FastestBlockTransform();
  t.convertColour = FastestColourConversion();
  t.levels = BuildLevelMap(choice.quality);
  t.levelsUnchanged = true;
  for (size_t k = 0; k < t.levels.size(); ++k) t.levelsUnchanged = t.levelsUnchanged && t.levels[k] == k;
  t.dcFactor = choice.precisionFlag ? 16 : 1;
  const int32_t acFactor = choice.alternative ? 16 : 1;
  t.lumaDivisors = BuildDivisorTable(choice.quant.luma, t.dcFactor, acFactor);
  t.chromaDivisors = BuildDivisorTable(choice.quant.chroma, t.dcFactor, acFactor);
  for (int c = 0; c < 2; ++c) {
    t.dc[c] = HuffmanCode::From(DcSpec(c == 1, choice.twelveBit));
    t.ac[c] = HuffmanCode::From(AcSpec(c == 1, choice.alternative));
  }
  t.lumaQ0 = choice.quant.luma[0];

  const int32_t white = t.levels[255];
  if (choice.grey) {
    t.paddingDc[0] = (white * 8 - 1024) / choice.quant.luma[0] * t.dcFactor;
    return;
  }
  t.products = &SharedColourProducts();
  const float w = static_cast<float>(white);
  const int32_t y = static_cast<int32_t>(0.299f * w + 0.587f * w + 0.114f * w - 127.5f);
  const int32_t cb = static_cast<int32_t>(-0.3313f * w - 0.1687f * w + 0.5f * w + 0.5f);
  const int32_t cr = static_cast<int32_t>(-0.4187f * w + 0.5f * w - 0.0813f * w + 0.5f);
  t.paddingDc[0] = PaddingDc(y, choice.quant.luma[0], false) * t.dcFactor;
  t.paddingDc[1] = PaddingDc(cb, choice.quant.chroma[0], true) * t.dcFactor;
  t.paddingDc[2] = PaddingDc(cr, choice.quant.chroma[0], true) * t.dcFactor;
}

}  // namespace chromel

// What the pixel pipeline of one image works with, built once per image from
// its parameters: level map, divisor tables, Huffman codes, the DC values of
// the white padding MCUs, and the process-wide conversion products.
#pragma once

#include <cstdint>

#include "render/backend/tagged/jpeg/colour_convert.h"
#include "render/backend/tagged/jpeg/colour_products.h"
#include "render/backend/tagged/jpeg/forward_dct.h"
#include "render/backend/tagged/jpeg/huffman_code.h"
#include "render/backend/tagged/jpeg/jpeg_tables.h"
#include "render/backend/tagged/jpeg/pixel_tables.h"

namespace chromel {

struct EncoderTables {
  LevelMap levels;
  bool levelsUnchanged = true;  // the level map is the identity
  DivisorTable lumaDivisors;
  DivisorTable chromaDivisors;
  HuffmanCode dc[2];  // luma, chroma
  HuffmanCode ac[2];
  const ColourProducts* products = nullptr;  // colour images only
  BlockTransform transform = TransformAndQuantise;        // the fastest forms this processor runs
  ColourConversion convertColour = ConvertColourMcu;
  int32_t lumaQ0 = 1;                        // the luma table's DC value
  int32_t dcFactor = 1;                      // 16 with the precision flag
  int32_t paddingDc[3] = {};                 // component 0 (grey or Y), Cb, Cr
};

struct TableChoice {
  QuantPair quant;
  int32_t quality;
  bool precisionFlag;  // DC values scaled by 16
  bool alternative;    // AC values scaled by 16, extended AC tables
  bool twelveBit;      // extended DC tables
  bool grey;
};

void BuildEncoderTables(const TableChoice& choice, EncoderTables& tables);

}  // namespace chromel

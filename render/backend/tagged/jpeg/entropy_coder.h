// Huffman coding of one 8 x 8 block (T.81 F.1.2): the DC difference to the
// component's predictor, then the AC coefficients in zig-zag order with
// zero runs, ZRL and EOB.
#pragma once

#include <cstdint>

#include "render/backend/tagged/jpeg/huffman_code.h"
#include "render/backend/tagged/jpeg/jpeg_output.h"

namespace chromel {

struct ComponentCoder {
  const HuffmanCode* dc;
  const HuffmanCode* ac;
  int32_t predictor;
};

// Codes a block of quantised coefficients given in zig-zag order.
// JpegError COMP_ERR 2 when a DC size or an AC run/size has no code.
void EncodeBlock(JpegOutput& out, ComponentCoder& component, const int32_t (&zigzag)[64]);

// The same with the block's NonZeroAcMap already known (the quantiser
// gives it).
void EncodeBlock(JpegOutput& out, ComponentCoder& component, const int32_t (&zigzag)[64], uint64_t nonZeroAc);

// Codes a block whose only non-zero coefficient may be the DC value.
void EncodeDcOnlyBlock(JpegOutput& out, ComponentCoder& component, int32_t dc);

}  // namespace chromel

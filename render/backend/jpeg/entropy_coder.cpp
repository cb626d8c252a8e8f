/*
 * Turns one block's quantised coefficients into Huffman codes and magnitude bits in a JpegOutput.
 * The DC goes out as its difference from the component's predictor, the AC values as run and size
 * symbols. The predictor carries over between blocks, so a component's blocks must be coded in
 * scan order.
 */
#include "render/backend/jpeg/entropy_coder.h"

#include "render/backend/jpeg/jpeg_error.h"

namespace chromel {
namespace {

// Number of bits of the magnitude of `value` (0 for 0).
int MagnitudeSize(int32_t value) {
  const uint32_t magnitude =
      value < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(value)) : static_cast<uint32_t>(value);
  return magnitude ? 32 - __builtin_clz(magnitude) : 0;
}

// The size low bits of the value, or of value - 1 for negative values.
uint32_t MagnitudeBits(int32_t value, int size) {
  // For 5 the size is 3 and the bits are 101; for -5 the value becomes -6, whose low three bits
  // are 010.
  const int64_t v = value < 0 ? static_cast<int64_t>(value) - 1 : value;
  return static_cast<uint32_t>(v) & ((uint32_t{1} << size) - 1);
}

void PutSymbol(JpegOutput& out, const HuffmanCode& table, int symbol) {
  if (symbol > 0xff || table.length[static_cast<size_t>(symbol)] == 0) throw JpegError(COMP_ERR::kNoCode);
  out.PutBits(table.code[static_cast<size_t>(symbol)], table.length[static_cast<size_t>(symbol)]);
}

void EncodeDc(JpegOutput& out, ComponentCoder& component, int32_t dc) {
  const int32_t diff = static_cast<int32_t>(static_cast<int64_t>(dc) - component.predictor);
  component.predictor = dc;
  const int size = MagnitudeSize(diff);
  PutSymbol(out, *component.dc, size);
  if (size) out.PutBits(MagnitudeBits(diff, size), size);
}

constexpr int kEob = 0x00;
constexpr int kZrl = 0xf0;

}  // namespace

void EncodeBlock(JpegOutput& out, ComponentCoder& component, const int32_t (&zigzag)[64]) {
  EncodeDc(out, component, zigzag[0]);
  const HuffmanCode& ac = *component.ac;
  int run = 0;
  for (int k = 1; k < 64; ++k) {
    const int32_t value = zigzag[k];
    if (value == 0) {
      ++run;
      continue;
    }
    // Zeros are written only once a non-zero value follows: after 20 of them, one kZrl goes out
    // and the value's symbol carries a run of 4.
    for (; run >= 16; run -= 16) PutSymbol(out, ac, kZrl);
    const int size = MagnitudeSize(value);
    // A size of 16 or more does not fit the symbol's low nibble.
    PutSymbol(out, ac, size > 15 ? 0x100 : (run << 4) | size);
    out.PutBits(MagnitudeBits(value, size), size);
    run = 0;
  }
  // A block whose last coefficient is non-zero ends without kEob.
  if (run > 0) PutSymbol(out, ac, kEob);
}

void EncodeDcOnlyBlock(JpegOutput& out, ComponentCoder& component, int32_t dc) {
  EncodeDc(out, component, dc);
  PutSymbol(out, *component.ac, kEob);
}

}  // namespace chromel

#include "render/backend/tagged/jpeg/entropy_coder.h"

#include "render/backend/tagged/jpeg/jpeg_error.h"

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
  const int64_t v = value < 0 ? static_cast<int64_t>(value) - 1 : value;
  return static_cast<uint32_t>(v) & ((uint32_t{1} << size) - 1);
}

void CheckCode(const HuffmanCode& table, int symbol) {
  if (symbol > 0xff || table.length[static_cast<size_t>(symbol)] == 0) throw JpegError(COMP_ERR::kNoCode);
}

void PutSymbol(JpegOutput& out, const HuffmanCode& table, int symbol) {
  CheckCode(table, symbol);
  out.PutBits(table.code[static_cast<size_t>(symbol)], table.length[static_cast<size_t>(symbol)]);
}

// A symbol's code followed by `size` magnitude bits, in one put (at most 16
// + 15 bits).
void PutSymbolAndBits(JpegOutput& out, const HuffmanCode& table, int symbol, uint32_t bits, int size) {
  CheckCode(table, symbol);
  const int length = table.length[static_cast<size_t>(symbol)];
  out.PutBits((static_cast<uint32_t>(table.code[static_cast<size_t>(symbol)]) << size) | bits, length + size);
}

void EncodeDc(JpegOutput& out, ComponentCoder& component, int32_t dc) {
  const int32_t diff = static_cast<int32_t>(static_cast<int64_t>(dc) - component.predictor);
  component.predictor = dc;
  const int size = MagnitudeSize(diff);
  // DC sizes beyond 15 have no symbol in any DC table.
  if (size > 15) throw JpegError(COMP_ERR::kNoCode);
  PutSymbolAndBits(out, *component.dc, size, size ? MagnitudeBits(diff, size) : 0, size);
}

constexpr int kEob = 0x00;
constexpr int kZrl = 0xf0;

}  // namespace

void EncodeBlock(JpegOutput& out, ComponentCoder& component, const int32_t (&zigzag)[64]) {
  EncodeDc(out, component, zigzag[0]);
  const HuffmanCode& ac = *component.ac;
  // One bit per non-zero AC coefficient: the zero runs are the gaps.
  uint64_t nonZero = 0;
  for (int k = 1; k < 64; ++k) nonZero |= static_cast<uint64_t>(zigzag[k] != 0) << k;
  int last = 0;
  while (nonZero) {
    const int k = __builtin_ctzll(nonZero);
    nonZero &= nonZero - 1;
    int run = k - last - 1;
    for (; run >= 16; run -= 16) PutSymbol(out, ac, kZrl);
    const int32_t value = zigzag[k];
    const int size = MagnitudeSize(value);
    // A size of 16 or more does not fit the symbol's low nibble.
    if (size > 15) throw JpegError(COMP_ERR::kNoCode);
    PutSymbolAndBits(out, ac, (run << 4) | size, MagnitudeBits(value, size), size);
    last = k;
  }
  if (last != 63) PutSymbol(out, ac, kEob);
}

void EncodeDcOnlyBlock(JpegOutput& out, ComponentCoder& component, int32_t dc) {
  EncodeDc(out, component, dc);
  PutSymbol(out, *component.ac, kEob);
}

}  // namespace chromel

#include "render/backend/tagged/jpeg/entropy_coder.h"

#include "render/backend/tagged/jpeg/jpeg_error.h"
#include "render/backend/tagged/jpeg/nonzero_map.h"

namespace chromel {
namespace {

// The most bytes one block codes to: a DC code of at most 16 bits and 15
// magnitude bits, then 63 AC coefficients of at most a 16-bit code and 15
// magnitude bits each, every byte possibly followed by a stuffed zero, and
// the whole bytes of the at most 31 bits carried in from the previous block.
constexpr uint32_t kWorstBlockBytes = 2 * (((16 + 15) * 64 + 31 + 7) / 8);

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

// The coding helpers put their bits into the output itself or into a
// block's local accumulator (JpegOutput::BlockBits or DirectBits).
template <typename Bits>
void PutSymbol(Bits& bits, const HuffmanCode& table, int symbol) {
  CheckCode(table, symbol);
  bits.PutBits(table.code[static_cast<size_t>(symbol)], table.length[static_cast<size_t>(symbol)]);
}

// A symbol's code followed by `size` magnitude bits, in one put (at most 16
// + 15 bits).
template <typename Bits>
void PutSymbolAndBits(Bits& out, const HuffmanCode& table, int symbol, uint32_t bits, int size) {
  CheckCode(table, symbol);
  const int length = table.length[static_cast<size_t>(symbol)];
  out.PutBits((static_cast<uint32_t>(table.code[static_cast<size_t>(symbol)]) << size) | bits, length + size);
}

template <typename Bits>
void EncodeDc(Bits& out, ComponentCoder& component, int32_t dc) {
  const int32_t diff = static_cast<int32_t>(static_cast<int64_t>(dc) - component.predictor);
  component.predictor = dc;
  const int size = MagnitudeSize(diff);
  // DC sizes beyond 15 have no symbol in any DC table.
  if (size > 15) throw JpegError(COMP_ERR::kNoCode);
  PutSymbolAndBits(out, *component.dc, size, size ? MagnitudeBits(diff, size) : 0, size);
}

constexpr int kEob = 0x00;
constexpr int kZrl = 0xf0;

// For every value of -2048..2047: its magnitude bits above its size
// (MagnitudeBits << 4 | MagnitudeSize), so that a coefficient in that range
// needs no arithmetic to find them. Larger values work them out.
constexpr int kTableReach = 2048;
struct MagnitudeTable {
  uint16_t entry[2 * kTableReach];
  constexpr MagnitudeTable() : entry() {
    for (int v = -kTableReach; v < kTableReach; ++v) {
      const int magnitude = v < 0 ? -v : v;
      int size = 0;
      while ((magnitude >> size) != 0) ++size;
      const int bits = (v < 0 ? v - 1 : v) & ((1 << size) - 1);
      entry[v + kTableReach] = static_cast<uint16_t>(bits << 4 | size);
    }
  }
};
constexpr MagnitudeTable kMagnitudes;

// One non-zero AC coefficient after `run` zeros (16 or more zeros first go
// as ZRL codes).
template <typename Bits>
__attribute__((always_inline)) inline void CodeAc(Bits& bits, const HuffmanCode& ac, unsigned run, int32_t value) {
  if (run >= 16) {
    CheckCode(ac, kZrl);
    const uint32_t zrl = ac.code[kZrl];
    const int zrlLength = ac.length[kZrl];
    do {
      bits.PutBits(zrl, zrlLength);
      run -= 16;
    } while (run >= 16);
  }
  uint32_t magnitude;
  unsigned size;
  if (static_cast<uint32_t>(value + kTableReach) < 2 * kTableReach) {
    const uint16_t* magnitudes = kMagnitudes.entry + kTableReach;
    const uint32_t entry = magnitudes[value];
    size = entry & 15;
    magnitude = entry >> 4;
  } else {
    // MagnitudeSize and MagnitudeBits of a value known not to be 0:
    // `sign` is all ones for a negative value, which then codes value - 1.
    const uint32_t v = static_cast<uint32_t>(value);
    const uint32_t sign = 0u - (v >> 31);
    size = static_cast<unsigned>(32 - __builtin_clz((v ^ sign) - sign));
    // A size of 16 or more does not fit the symbol's low nibble.
    if (size > 15) throw JpegError(COMP_ERR::kNoCode);
    magnitude = (v + sign) & ((1u << size) - 1);
  }
  const size_t symbol = (run << 4) | size;
  const int length = ac.lengthWithBits[symbol];
  if (length == 0) throw JpegError(COMP_ERR::kNoCode);
  bits.PutBits(ac.codeBeforeBits[symbol] | magnitude, length);
}

// Whether at most three AC coefficients are zero (fine detail, noise): the
// non-zero ones then stand in at most four unbroken stretches.
bool NearlyFull(uint64_t nonZeroAc) {
  uint64_t zeros = ~nonZeroAc & ~uint64_t{1};
  for (int k = 0; k < 3; ++k) zeros &= zeros - 1;
  return zeros == 0;
}

template <typename Bits>
void CodeBlock(Bits& bits, ComponentCoder& component, const int32_t (&zigzag)[64], uint64_t nonZeroAc) {
  EncodeDc(bits, component, zigzag[0]);
  const HuffmanCode& ac = *component.ac;
  // Bit j of `rest` stands for the coefficient j + 1 places after `at`, the
  // last one coded.
  uint64_t rest = nonZeroAc >> 1;
  const int32_t* at = zigzag;
  if (NearlyFull(nonZeroAc)) {
    // The coefficients that follow a coded one straight away have no zeros
    // before them and need no search for the next bit; the end of each
    // stretch costs a mispredicted branch, which few stretches can afford.
    while (rest) {
      const unsigned run = static_cast<unsigned>(__builtin_ctzll(rest));
      rest = (rest >> run) >> 1;
      at += run + 1;
      CodeAc(bits, ac, run, *at);
      while (rest & 1) {
        rest >>= 1;
        ++at;
        CodeAc(bits, ac, 0, *at);
      }
    }
  } else {
    while (rest) {
      const unsigned run = static_cast<unsigned>(__builtin_ctzll(rest));
      rest = (rest >> run) >> 1;
      at += run + 1;
      CodeAc(bits, ac, run, *at);
    }
  }
  if (at != zigzag + 63) PutSymbol(bits, ac, kEob);
}

}  // namespace

void EncodeBlock(JpegOutput& out, ComponentCoder& component, const int32_t (&zigzag)[64]) {
  EncodeBlock(out, component, zigzag, NonZeroAcMap(zigzag));
}

void EncodeBlock(JpegOutput& out, ComponentCoder& component, const int32_t (&zigzag)[64], uint64_t nonZeroAc) {
  // Nearly always the block fits the chunk whatever it codes to; near the
  // chunk's end the bytes go through the checked path into the overflow area.
  if (out.RoomFor(kWorstBlockBytes)) {
    JpegOutput::DirectBits bits(out);
    CodeBlock(bits, component, zigzag, nonZeroAc);
  } else {
    JpegOutput::BlockBits bits(out);
    CodeBlock(bits, component, zigzag, nonZeroAc);
  }
}

void EncodeDcOnlyBlock(JpegOutput& out, ComponentCoder& component, int32_t dc) {
  if (dc == component.predictor) {
    // The same value again (a run of white padding blocks): the difference
    // 0 has no magnitude bits, so its code and the end of block go in one
    // put (at most 16 + 16 bits).
    CheckCode(*component.dc, 0);
    CheckCode(*component.ac, kEob);
    const int eobLength = component.ac->length[kEob];
    out.PutBits((static_cast<uint32_t>(component.dc->code[0]) << eobLength) | component.ac->code[kEob],
                component.dc->length[0] + eobLength);
    return;
  }
  // Two puts: not worth a local accumulator.
  EncodeDc(out, component, dc);
  PutSymbol(out, *component.ac, kEob);
}

}  // namespace chromel

#include "render/halftone/container/unpack_resource.h"

#include <cstring>

#include "common/byte_reader.h"
#include "render/halftone/container/huffman_code.h"

namespace dithra {
namespace {

// Most significant bit first, topped up whole bytes at a time.
class BitSource {
 public:
  BitSource(const uint8_t* data, uint32_t length) : data_(data), length_(length) {}

  void Fill(uint32_t bits) {
    while (count_ < bits) {
      uint32_t byte = position_ < length_ ? data_[position_] : 0u;
      ++position_;
      buffer_ = (buffer_ << 8) | byte;
      count_ += 8;
    }
  }
  uint32_t Peek(uint32_t bits) const { return bits ? (buffer_ >> (count_ - bits)) & ((1u << bits) - 1u) : 0u; }
  void Consume(uint32_t bits) { count_ -= bits; }
  uint32_t Read(uint32_t bits) {
    Fill(bits);
    uint32_t v = Peek(bits);
    Consume(bits);
    return v;
  }

 private:
  const uint8_t* data_;
  uint64_t length_;
  uint64_t position_ = 0;
  uint32_t buffer_ = 0;
  uint32_t count_ = 0;
};

// Class 0 repeats the previous value; class k >= 1 is 2^(k-1) plus k-1 extra bits.
uint32_t ReadClassValue(BitSource& bits, uint32_t cls, uint32_t& previous) {
  if (cls == 0) return previous;
  uint32_t extra = cls - 1;
  previous = (1u << extra) + bits.Read(extra);
  return previous;
}

// Every stream starts from the same code, each symbol counted once. It is
// built once per process (the first caller builds it, the language's
// one-time initialisation holding the others) and copied in on every call:
// the tables and the build's working lists as a fresh build leaves them.
const UnpackContext& InitialCode() {
  static UnpackContext initial;  // zero-filled, like a context before its first build
  static const bool built = [] {
    for (int32_t s = 0; s < kSymbolCount; ++s) initial.count[s] = 1;
    BuildHuffmanCode(kSymbolCount, &initial);
    return true;
  }();
  (void)built;
  return initial;
}

void StartFromInitialCode(UnpackContext* ctx) {
  const UnpackContext& initial = InitialCode();
  std::memcpy(ctx->decodeTable, initial.decodeTable, sizeof(ctx->decodeTable));
  std::memcpy(ctx->codeLength, initial.codeLength, sizeof(ctx->codeLength));
  std::memcpy(ctx->count, initial.count, sizeof(ctx->count));
  std::memcpy(ctx->sortedSymbol, initial.sortedSymbol, sizeof(ctx->sortedSymbol));
  std::memcpy(ctx->nodes, initial.nodes, sizeof(ctx->nodes));
}

}  // namespace

uint32_t UnpackResource(const uint8_t* src, uint32_t srcLength, uint8_t* dst, uint32_t dstCapacity,
                        UnpackContext* ctx) {
  std::memset(ctx->decodeTable, 0, sizeof(ctx->decodeTable));
  std::memset(ctx->codeLength, 0, sizeof(ctx->codeLength));
  std::memset(ctx->count, 0, sizeof(ctx->count));
  ctx->total = 0;
  std::memset(ctx->window, 0, sizeof(ctx->window));
  ctx->outputCursor = dst;
  ctx->outputEnd = dst + dstCapacity;

  if (!src || srcLength < 4) return 0;
  uint32_t remaining = common::LoadU32LE(src);
  // Nothing would be written, and a caller would take the unfilled buffer as data.
  if (remaining == 0) return 0;

  StartFromInitialCode(ctx);
  ctx->total = kInitialTotal;
  uint32_t previousDistance = 1;
  uint32_t previousLength = 1;
  uint32_t position = 0;
  bool overrun = false;
  BitSource bits(src + 4, srcLength - 4);

  for (;;) {
    bits.Fill(kCodeBits);
    uint32_t symbol = ctx->decodeTable[bits.Peek(kCodeBits)];
    bits.Consume(ctx->codeLength[symbol]);
    ctx->count[symbol] += 1;
    if (++ctx->total == kRebuildTotal) BuildHuffmanCode(kSymbolCount, ctx);

    if (symbol == kInvalidSymbol) return 0;
    if (symbol < kInvalidSymbol) {
      if (ctx->outputCursor == ctx->outputEnd) return 0;
      *ctx->outputCursor++ = static_cast<uint8_t>(symbol);
      ctx->window[position] = static_cast<uint8_t>(symbol);
      if (--remaining == 0) break;
      position = (position + 1) % kWindowSize;
      continue;
    }

    uint32_t s = symbol - kFirstMatchSymbol;
    uint32_t distance = ReadClassValue(bits, s / 9, previousDistance);
    uint32_t length = ReadClassValue(bits, s % 9, previousLength);
    uint32_t count = length + 2 < remaining ? length + 2 : remaining;
    uint32_t source = (position + kWindowSize - distance) % kWindowSize;
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t byte = ctx->window[source];
      if (ctx->outputCursor == ctx->outputEnd) {
        overrun = true;
        break;
      }
      *ctx->outputCursor++ = byte;
      ctx->window[position] = byte;
      source = (source + 1) % kWindowSize;
      position = (position + 1) % kWindowSize;
    }
    remaining -= count;
    if (remaining == 0 || overrun) break;
  }
  if (overrun) return 0;
  return static_cast<uint32_t>(ctx->outputCursor - dst);
}

}  // namespace dithra

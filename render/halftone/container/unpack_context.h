// The state of one chain step's unpacking: the adaptive prefix code, the
// match window and the output buffer that is reused between containers.
#pragma once

#include <cstdint>

#include "render/halftone/support/memory.h"

namespace dithra {

constexpr int32_t kSymbolCount = 392;
constexpr int32_t kLiteralCount = 256;
constexpr uint32_t kInvalidSymbol = 256;
constexpr uint32_t kFirstMatchSymbol = 257;
constexpr int32_t kCodeBits = 12;
constexpr int32_t kDecodeTableSize = 1 << kCodeBits;
constexpr uint32_t kWindowSize = 16384;
constexpr uint32_t kRebuildTotal = 4096;  // the code is rebuilt when the total reaches this
constexpr uint32_t kInitialTotal = 3000;  // so the first rebuild follows 1096 symbols

struct TreeNode {
  uint32_t child0;  // a leaf's sorted position, or kSymbolCount + an internal node's number
  uint32_t child1;
  uint32_t weight;
};

struct UnpackContext {
  uint32_t decodeTable[kDecodeTableSize];  // symbol by the next 12 bits
  uint32_t codeLength[kSymbolCount];
  uint32_t count[kSymbolCount];
  uint32_t total;  // symbols counted since the last rebuild
  uint8_t window[kWindowSize];
  uint8_t* outputEnd;
  uint8_t* outputCursor;
  uint32_t sortedSymbol[kSymbolCount];
  TreeNode nodes[kSymbolCount - 1];
  MemBlock ownBlock;
  MemBlock outputBlock;
  uint8_t* output;
  uint32_t outputCapacity;
  uint32_t lastSize;
  uint32_t unpacked;  // 1 = the data handed on is the output buffer
};

// Creates a context with no output buffer: 0, 257 (null target or no
// memory), 258 (lock).
uint32_t CreateUnpackContext(UnpackContext** out);
// Releases the output buffer and the context: 0, 259 (unlock), 260 (free,
// or a null context). The first failure wins; every block is still freed.
uint32_t ReleaseUnpackContext(UnpackContext* ctx);

}  // namespace dithra

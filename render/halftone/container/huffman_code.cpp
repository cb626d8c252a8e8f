#include "render/halftone/container/huffman_code.h"

namespace dithra {
namespace {

constexpr uint32_t kNoWeight = 32767;  // an empty queue never wins

// Shell sort, descending by count; equal counts keep their order only as far
// as the gap sequence leaves it, and the code depends on that order.
void SortByCount(int32_t n, uint32_t* sortedCount, uint32_t* sortedSymbol) {
  for (int32_t gap = n / 2; gap > 0; gap /= 2) {
    for (int32_t k = 0; k < n - gap; ++k) {
      for (int32_t j = k; j >= 0 && sortedCount[j] < sortedCount[j + gap]; j -= gap) {
        uint32_t c = sortedCount[j];
        sortedCount[j] = sortedCount[j + gap];
        sortedCount[j + gap] = c;
        uint32_t s = sortedSymbol[j];
        sortedSymbol[j] = sortedSymbol[j + gap];
        sortedSymbol[j + gap] = s;
      }
    }
  }
}

// Two queues: leaves from the end of the sorted list (smallest first) and
// internal nodes in the order they were made; an internal node is taken only
// when strictly lighter than the next leaf.
void BuildTree(int32_t n, const uint32_t* sortedCount, TreeNode* nodes) {
  int32_t leaf = n - 1;
  int32_t oldest = 0;
  for (int32_t j = 0; j < n - 1; ++j) {
    uint32_t child[2];
    uint32_t weight[2];
    for (int c = 0; c < 2; ++c) {
      uint32_t internalWeight = oldest < j ? nodes[oldest].weight : kNoWeight;
      uint32_t leafWeight = leaf >= 0 ? sortedCount[leaf] : kNoWeight;
      if (internalWeight < leafWeight) {
        child[c] = static_cast<uint32_t>(n + oldest);
        weight[c] = internalWeight;
        ++oldest;
      } else {
        child[c] = static_cast<uint32_t>(leaf);
        weight[c] = leafWeight;
        --leaf;
      }
    }
    nodes[j] = TreeNode{child[0], child[1], weight[0] + weight[1]};
  }
}

// Leaves per depth. A tree of n leaves is at most n - 1 deep, so the
// histogram has room for any tree, not only for the ones real counts give.
void CountDepths(int32_t n, const TreeNode* nodes, uint32_t* histogram) {
  struct Pending {
    int32_t node;
    int32_t depth;
  };
  Pending stack[kSymbolCount];
  int32_t top = 0;
  stack[top++] = Pending{n - 2, 0};
  while (top > 0) {
    Pending p = stack[--top];
    // Child 1 is pushed first so that child 0 is walked first.
    const uint32_t children[2] = {nodes[p.node].child1, nodes[p.node].child0};
    for (uint32_t child : children) {
      if (child < static_cast<uint32_t>(n)) {
        ++histogram[p.depth + 1];
      } else {
        stack[top++] = Pending{static_cast<int32_t>(child) - n, p.depth + 1};
      }
    }
  }
}

int32_t DeepestUsed(const uint32_t* histogram, int32_t from) {
  while (from > 0 && histogram[from] == 0) --from;
  return from;
}

// Moves leaves up until no code is longer than 12 bits; the code stays complete.
void LimitLengths(uint32_t* histogram, int32_t deepest) {
  int32_t i = DeepestUsed(histogram, deepest);
  while (i > kCodeBits) {
    int32_t j = DeepestUsed(histogram, i - 2);
    if (j < 1) return;  // cannot happen for a full tree of at most 392 leaves
    histogram[i] -= 2;
    histogram[i - 1] += 1;
    histogram[j + 1] += 2;
    histogram[j] -= 1;
    i = DeepestUsed(histogram, i);
  }
}

void AssignCanonicalCodes(const uint32_t* histogram, UnpackContext* ctx) {
  uint32_t code = 0;
  int32_t position = 0;
  for (int32_t length = 1; length <= kCodeBits; ++length) {
    for (uint32_t k = 0; k < histogram[length]; ++k) {
      uint32_t symbol = ctx->sortedSymbol[position++];
      ctx->codeLength[symbol] = static_cast<uint32_t>(length);
      uint32_t first = code << (kCodeBits - length);
      uint32_t last = (code + 1) << (kCodeBits - length);
      for (uint32_t e = first; e < last && e < kDecodeTableSize; ++e) ctx->decodeTable[e] = symbol;
      ++code;
    }
    code <<= 1;
  }
}

}  // namespace

void BuildHuffmanCode(int32_t symbolCount, UnpackContext* ctx) {
  if (symbolCount < 2 || symbolCount > kSymbolCount) return;
  const int32_t n = symbolCount;
  uint32_t sortedCount[kSymbolCount];
  for (int32_t i = 0; i < n; ++i) {
    sortedCount[i] = ctx->count[i];
    ctx->sortedSymbol[i] = static_cast<uint32_t>(i);
  }
  SortByCount(n, sortedCount, ctx->sortedSymbol);
  BuildTree(n, sortedCount, ctx->nodes);

  uint32_t histogram[kSymbolCount + 1] = {};
  CountDepths(n, ctx->nodes, histogram);
  LimitLengths(histogram, n - 1);
  AssignCanonicalCodes(histogram, ctx);

  for (int32_t i = 0; i < n; ++i) ctx->count[i] = 1;
  ctx->total = static_cast<uint32_t>(n);
}

}  // namespace dithra

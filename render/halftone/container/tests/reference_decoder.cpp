/*
 * Decodes packed streams with a plain, slow model that tests can hold against the library's
 * results. Decode counts symbols and at fixed intervals has MakeCode turn the counts into a new
 * code: sort by count, build a Huffman tree, limit its depth to 12, then hand out lengths in
 * sorted order. ReadSymbol takes symbols from BitInput with that code, and Decode turns them into
 * literals or copies from a 16384-byte ring. Tie-breaking in the sort and the tree is part of the
 * format, because it decides which symbol gets which length.
 */
#include "render/halftone/container/tests/reference_decoder.h"

#include <deque>
#include <functional>
#include <utility>

namespace reference {
namespace {

constexpr size_t kAlphabet = 392;
constexpr unsigned kLongest = 12;

struct Entry {
  uint32_t count;
  uint32_t symbol;
};

// Descending by count with the gap sequence n/2, n/4, ..., 1; within a gap,
// an element sinks towards the front while it beats its neighbour strictly.
std::vector<Entry> SortDescending(const std::vector<uint32_t>& counts) {
  // Equal counts can change places at the wider gaps, so a stable sort is no substitute. Counts
  // {1, 1, 2, 1} come out as symbols 2, 1, 0, 3, where a stable sort would give 2, 0, 1, 3.
  std::vector<Entry> v;
  for (uint32_t s = 0; s < counts.size(); ++s) v.push_back({counts[s], s});
  const long n = static_cast<long>(v.size());
  long gap = n / 2;
  while (gap >= 1) {
    for (long start = 0; start + gap < n; ++start) {
      long j = start;
      while (j >= 0 && v[j].count < v[j + gap].count) {
        std::swap(v[j], v[j + gap]);
        j -= gap;
      }
    }
    gap /= 2;
  }
  return v;
}

struct Node {
  bool leaf;
  long index;  // leaf: position in the sorted list; else internal node number
};

// Depth of every leaf, as counts per depth (index = depth).
std::vector<uint32_t> DepthCounts(const std::vector<Entry>& sorted) {
  const long n = static_cast<long>(sorted.size());
  std::deque<std::pair<uint32_t, Node>> leaves;  // smallest first
  for (long p = n - 1; p >= 0; --p) leaves.push_back({sorted[p].count, Node{true, p}});
  std::deque<std::pair<uint32_t, Node>> internal;  // in creation order
  std::vector<std::pair<Node, Node>> children;
  for (long made = 0; made < n - 1; ++made) {
    Node picked[2];
    uint32_t sum = 0;
    for (Node& slot : picked) {
      // An empty queue weighs 32767, so real weights must stay below that. In Decode the total is
      // at most 392 + 3704 = 4096.
      uint32_t internalWeight = internal.empty() ? 32767 : internal.front().first;
      uint32_t leafWeight = leaves.empty() ? 32767 : leaves.front().first;
      // On equal weights the leaf is taken first. Preferring the internal node could give other
      // depths.
      auto& queue = internalWeight < leafWeight ? internal : leaves;
      sum += queue.front().first;
      slot = queue.front().second;
      queue.pop_front();
    }
    children.push_back({picked[0], picked[1]});
    internal.push_back({sum, Node{false, made}});
  }
  std::vector<uint32_t> perDepth(kAlphabet + 2, 0);
  std::function<void(long, unsigned)> walk = [&](long node, unsigned depth) {
    for (const Node& c : {children[node].first, children[node].second}) {
      if (c.leaf) {
        ++perDepth[depth + 1];
      } else {
        walk(c.index, depth + 1);
      }
    }
  };
  // The node made last, number n - 2, is the root, so at least two symbols are needed.
  walk(n - 2, 0);
  return perDepth;
}

// The length adjustment of the JPEG standard (Annex K.3) with a 12-bit limit.
void LimitTo12(std::vector<uint32_t>& bits) {
  for (size_t i = bits.size() - 1; i > kLongest; --i) {
    while (bits[i] > 0) {
      // Two leaves at depth i go: one moves up into their parent's place, the other pairs with a
      // leaf from depth j, both now at j + 1. Leaf count and code space stay the same. With two
      // leaves at 13, none at 11 and one at 10, the result is one more at 12, two at 11 and none
      // at 10.
      size_t j = i - 2;
      while (bits[j] == 0) --j;
      bits[i] -= 2;
      bits[i - 1] += 1;
      bits[j + 1] += 2;
      bits[j] -= 1;
    }
  }
}

struct Code {
  std::vector<uint32_t> lengths;    // by symbol
  std::vector<uint32_t> bySymbolOrder;  // symbols in code order
  uint32_t perLength[kLongest + 1] = {};
};

Code MakeCode(const std::vector<uint32_t>& counts) {
  std::vector<Entry> sorted = SortDescending(counts);
  std::vector<uint32_t> bits = DepthCounts(sorted);
  LimitTo12(bits);
  Code code;
  code.lengths.assign(counts.size(), 0);
  // Runs on across all lengths, so the most frequent symbols get the shortest codes.
  size_t next = 0;
  for (unsigned len = 1; len <= kLongest; ++len) {
    code.perLength[len] = bits[len];
    for (uint32_t k = 0; k < bits[len]; ++k) {
      uint32_t symbol = sorted[next++].symbol;
      code.lengths[symbol] = len;
      code.bySymbolOrder.push_back(symbol);
    }
  }
  return code;
}

class BitInput {
 public:
  explicit BitInput(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  uint32_t Bit() {
    size_t byte = at_ / 8;
    // Bits come from the top of each byte down, and past the end they read as zero.
    uint32_t v = byte < bytes_.size() ? (bytes_[byte] >> (7 - at_ % 8)) & 1u : 0u;
    ++at_;
    return v;
  }
  uint32_t Bits(unsigned n) {
    uint32_t v = 0;
    while (n--) v = (v << 1) | Bit();
    return v;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 32;  // after the byte count
};

// Canonical decoding: extend the code one bit at a time until it falls
// inside the codes of the current length.
uint32_t ReadSymbol(BitInput& in, const Code& code) {
  uint32_t value = 0;
  uint32_t first = 0;
  size_t index = 0;
  for (unsigned len = 1; len <= kLongest; ++len) {
    value = (value << 1) | in.Bit();
    // A value that missed the shorter lengths is at least first, so the subtraction cannot wrap.
    // In the initial code, length 8 leaves index 120 and first 240; the 9-bit value 376 then gives
    // 120 + 136 = symbol 256.
    if (value - first < code.perLength[len]) return code.bySymbolOrder[index + (value - first)];
    index += code.perLength[len];
    first = (first + code.perLength[len]) << 1;
  }
  return 256;  // cannot happen for a complete code
}

}  // namespace

std::vector<uint32_t> CodeLengths(const std::vector<uint32_t>& counts) { return MakeCode(counts).lengths; }

Decoded Decode(const std::vector<uint8_t>& stream) {
  Decoded result;
  if (stream.size() < 4) return result;
  // The top byte is widened before the shift, since 128 or more shifted by 24 does not fit a
  // signed int.
  uint32_t owed = stream[0] | (stream[1] << 8) | (stream[2] << 16) | (static_cast<uint32_t>(stream[3]) << 24);
  if (owed == 0) return result;

  std::vector<uint32_t> counts(kAlphabet, 1);
  result.rebuilds.push_back({counts, CodeLengths(counts)});
  Code code = MakeCode(counts);
  uint32_t sinceRebuild = 0;
  const uint32_t firstRebuildAfter = 1096;
  const uint32_t laterRebuildAfter = 3704;
  bool firstDone = false;

  std::vector<uint8_t> out;
  std::vector<uint8_t> history(16384, 0);
  size_t head = 0;
  uint32_t lastDistance = 1;
  uint32_t lastLength = 1;
  BitInput in(stream);
  auto put = [&](uint8_t b) {
    out.push_back(b);
    history[head] = b;
    head = (head + 1) % history.size();
  };
  auto classValue = [&](uint32_t cls, uint32_t& last) {
    // Class 3 with bits 10 gives 4 + 2 = 6. Class 0 reads nothing and reuses the last value, which
    // for lengths is stored before the 2 is added.
    if (cls != 0) last = (1u << (cls - 1)) + in.Bits(cls - 1);
    return last;
  };

  while (out.size() < owed) {
    uint32_t symbol = ReadSymbol(in, code);
    ++counts[symbol];
    ++sinceRebuild;
    // The symbol just read is included in the counts, and the new code applies from the next
    // symbol on. Its extra bits, read below, are plain bits and do not depend on the code.
    if (sinceRebuild == (firstDone ? laterRebuildAfter : firstRebuildAfter)) {
      result.rebuilds.push_back({counts, CodeLengths(counts)});
      code = MakeCode(counts);
      counts.assign(kAlphabet, 1);
      sinceRebuild = 0;
      firstDone = true;
    }
    if (symbol == 256) return result;
    if (symbol < 256) {
      put(static_cast<uint8_t>(symbol));
      continue;
    }
    uint32_t s = symbol - 257;
    uint32_t distance = classValue(s / 9, lastDistance);
    uint32_t length = classValue(s % 9, lastLength) + 2;
    // Adding the ring size first keeps the unsigned difference from wrapping: head 1 and distance
    // 16383 give position 2.
    size_t from = (head + history.size() - distance) % history.size();
    for (uint32_t k = 0; k < length && out.size() < owed; ++k) {
      // Copies byte by byte so that a match can read what it has just written; distance 1 repeats
      // a single byte.
      put(history[from]);
      from = (from + 1) % history.size();
    }
  }
  result.bytes = out;
  return result;
}

}  // namespace reference

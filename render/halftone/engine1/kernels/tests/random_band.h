// What the band tests that draw random bands share: a cheap generator
// (xorshift64*: the bands need many draws, not quality) and a hash of an ink
// grid node for ink tables that are smooth with a little noise.
#pragma once

#include <array>
#include <cstdint>

namespace dithra_test {

struct Draw {
  uint64_t x;
  explicit Draw(uint64_t seed) : x(0x9E3779B97F4A7C15ull * (seed + 1)) {}
  uint32_t Word() {
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    return static_cast<uint32_t>((x * 0x2545F4914F6CDD1Dull) >> 32);
  }
  int32_t Int(int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(Word() % static_cast<uint32_t>(hi - lo + 1)); }
};

// A hash of grid node (l0, l1, l2), ink k and a salt.
inline uint32_t NodeHash(int l0, int l1, int l2, uint32_t salt, int32_t k) {
  uint32_t h = (static_cast<uint32_t>(l0) * 73856093u ^ static_cast<uint32_t>(l1) * 19349663u ^
                static_cast<uint32_t>(l2) * 83492791u) +
               salt * 2654435761u + static_cast<uint32_t>(k) * 97u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

// A band's place on a page maxWidth wide, drawn as its interleave code
// allows (code 1: even column and bit offset; codes 3, 7 and 15: a column
// on their step; else any), and the page line of the band before it (-4:
// a new page).
struct BandSpan {
  int32_t code;
  uint32_t x, bitOffset, width, lineCount;
  int32_t y, lastLine;
};

inline BandSpan DrawSpan(Draw& r, uint32_t maxWidth) {
  static constexpr int32_t kCodes[] = {-1, 0, 1, 3, 7, 15};
  BandSpan b{};
  b.code = kCodes[r.Int(0, 5)];
  if (b.code == 1) {
    b.x = 2 * static_cast<uint32_t>(r.Int(0, static_cast<int32_t>(maxWidth) / 2 - 1));
    b.bitOffset = 2 * static_cast<uint32_t>(r.Int(0, 1));
  } else if (b.code >= 3) {
    const int32_t step = b.code + 1;
    b.x = static_cast<uint32_t>(step * r.Int(0, (static_cast<int32_t>(maxWidth) - 1) / step));
  } else {
    b.x = static_cast<uint32_t>(r.Int(0, static_cast<int32_t>(maxWidth) - 1));
    b.bitOffset = static_cast<uint32_t>(r.Int(0, 3));
  }
  b.width = static_cast<uint32_t>(r.Int(1, static_cast<int32_t>(maxWidth - b.x)));
  b.lineCount = static_cast<uint32_t>(r.Int(1, 2));
  b.y = r.Int(0, 200);
  static constexpr int32_t kSteps[] = {-1000, 1, 2, 0, 3, 1};
  const int32_t step = kSteps[r.Int(0, 5)];
  b.lastLine = step == -1000 ? -4 : b.y - step;
  return b;
}

// An input pixel of runs of a few colours (`run` columns each) with jitter
// (`quiet` or `busy` bits by the run), tags 3 and 0.
inline std::array<uint8_t, 4> RunPixel(uint32_t salt, int32_t run, uint32_t quiet, uint32_t busy, int32_t line,
                                       int32_t column) {
  uint32_t s = salt ^ static_cast<uint32_t>(column / run) * 0x9E3779B9u ^ static_cast<uint32_t>(line) * 0x85EBCA6Bu;
  s ^= s >> 15;
  s *= 0x2C1B3C6Du;
  s ^= s >> 12;
  uint32_t j = static_cast<uint32_t>(column) * 2246822519u ^ salt;
  j ^= j >> 13;
  const auto channel = [&](int32_t k) {
    return static_cast<uint8_t>(((s >> (8 * k)) & 0xF0) + ((j >> (4 * k)) & (s & 0x100 ? busy : quiet)));
  };
  return {channel(0), channel(1), channel(2), static_cast<uint8_t>((s >> 24) & 1 ? 3 : 0)};
}

}  // namespace dithra_test

// Streams written out by hand from the initial code, which is canonical over
// equal counts: symbols 0..119 have 8-bit codes equal to their value,
// 120..391 have 9-bit codes 240 + (s - 120). No encoder is involved.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "render/halftone/container/unpack_resource.h"
#include "testing/harness/dithra/test_support.h"

namespace dithra {
namespace {

struct Bits {
  std::vector<std::pair<uint32_t, uint32_t>> fields;  // (value, width)
};

// The 9-bit codes start at 240 because the 8-bit ones end at 119 and (119 + 1) * 2 = 240. The last
// symbol, 391, gets 240 + 271 = 511, nine one bits, so the code is complete.
std::pair<uint32_t, uint32_t> Sym(uint32_t s) { return s < 120 ? std::make_pair(s, 8u) : std::make_pair(240 + (s - 120), 9u); }

// Writes the byte count in little-endian order, then packs the fields most significant bit first.
// Symbol 200, for example, has the 9-bit code 320 (101000000) and becomes the bytes A0 00. With
// pad false a partial last byte is dropped.
std::vector<uint8_t> Stream(uint32_t count, const std::vector<std::pair<uint32_t, uint32_t>>& fields, bool pad = true) {
  std::vector<uint8_t> out = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                              static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
  uint32_t acc = 0, n = 0;
  for (auto [value, width] : fields) {
    for (uint32_t i = width; i-- > 0;) {
      acc = (acc << 1) | ((value >> i) & 1);
      if (++n == 8) {
        out.push_back(static_cast<uint8_t>(acc));
        acc = n = 0;
      }
    }
  }
  if (n && pad) out.push_back(static_cast<uint8_t>(acc << (8 - n)));
  return out;
}

// Distance classes 0..14 and length classes 0..8 fill the symbols 257..391. A class c above 0
// means 2^(c-1) plus the value of c-1 extra bits, and a length then gains 2: length class 8 with
// bits 127 is 128 + 127 + 2 = 257.
uint32_t MatchSymbol(uint32_t distanceClass, uint32_t lengthClass) { return 257 + distanceClass * 9 + lengthClass; }

struct Case {
  const char* name;
  std::vector<uint8_t> stream;
  std::optional<std::vector<uint8_t>> expected;  // nullopt: decoding fails
};

std::vector<uint8_t> Repeat(uint8_t b, size_t n) { return std::vector<uint8_t>(n, b); }

TEST(HandStreams, DecodeAsDerived) {
  std::vector<uint8_t> abcabca = {'a', 'b', 'c', 'a', 'b', 'c', 'a'};
  std::vector<uint8_t> abcabcaabca = abcabca;
  for (uint8_t b : {'b', 'c', 'a', 'b'}) abcabcaabca.push_back(b);
  // In the case on bit order, distance class 2 with bit 1 gives 3 and length class 2 with bit 0
  // gives 2 + 2 = 4, so "abc" grows by "abca". Read the other way round, the fields would mean
  // distance 2 and yield "abcbcbc".
  const Case cases[] = {
      {"8-bit literal", Stream(1, {Sym('A')}), std::vector<uint8_t>{'A'}},
      {"9-bit literal", Stream(1, {Sym(200)}), std::vector<uint8_t>{200}},
      {"literal 119 and 120 straddle the code lengths", Stream(2, {Sym(119), Sym(120)}),
       std::vector<uint8_t>{119, 120}},
      {"first match of classes 0/0 copies 3 bytes at distance 1", Stream(4, {Sym('x'), Sym(MatchSymbol(0, 0))}),
       Repeat('x', 4)},
      {"distance class 14 reaches into the zeroed window",
       Stream(4, {Sym(9), Sym(MatchSymbol(14, 0)), {8191, 13}}), std::vector<uint8_t>{9, 0, 0, 0}},
      {"length class 8 copies 257 bytes", Stream(258, {Sym('a'), Sym(MatchSymbol(1, 8)), {127, 7}}),
       Repeat('a', 258)},
      {"a final match longer than the bytes owed is cut short",
       Stream(5, {Sym('q'), Sym(MatchSymbol(1, 8)), {127, 7}}), Repeat('q', 5)},
      {"distance bits come before length bits",
       Stream(7, {Sym('a'), Sym('b'), Sym('c'), Sym(MatchSymbol(2, 2)), {1, 1}, {0, 1}}), abcabca},
      {"classes 0 repeat the previous distance and length",
       Stream(11, {Sym('a'), Sym('b'), Sym('c'), Sym(MatchSymbol(2, 2)), {1, 1}, {0, 1}, Sym(MatchSymbol(0, 0))}),
       abcabcaabca},
      {"bytes past the end read as zero bits: literal 0", Stream(2, {Sym('A')}, false),
       std::vector<uint8_t>{'A', 0}},
      {"symbol 256 fails", Stream(2, {Sym('A'), Sym(256)}), std::nullopt},
      {"fewer than four bytes fail", std::vector<uint8_t>{1, 0, 0}, std::nullopt},
      {"a stream announcing 0 bytes fails", Stream(0, {Sym('A')}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ctx = dithra_test::CreateContext();
    ASSERT_TRUE(ctx);
    // The capacity is exactly the expected size, so that a single byte too many would land on the
    // guard byte behind it.
    uint32_t capacity = c.expected ? static_cast<uint32_t>(c.expected->size()) : 64;
    std::vector<uint8_t> out(capacity + 1, 0xEE);
    uint32_t n = UnpackResource(c.stream.data(), static_cast<uint32_t>(c.stream.size()), out.data(), capacity,
                                ctx.get());
    if (!c.expected) {
      EXPECT_EQ(n, 0u);
      continue;
    }
    // Has to be an ASSERT: a larger n would make the range below run past the end of out.
    ASSERT_EQ(n, c.expected->size());
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + n), *c.expected);
    EXPECT_EQ(out[capacity], 0xEE);  // nothing past the capacity
  }
}

// The decoder cannot write past its buffer: a capacity smaller than the byte
// count is an overrun, not a write beyond the end.
TEST(HandStreams, SmallCapacityIsAnOverrun) {
  // One literal plus a 257-byte match make 258 bytes, so with room for 10 the limit is hit in the
  // middle of the match.
  std::vector<uint8_t> stream = Stream(258, {Sym('a'), Sym(MatchSymbol(1, 8)), {127, 7}});
  std::vector<uint8_t> out(11, 0xEE);
  auto ctx = dithra_test::CreateContext();
  EXPECT_EQ(UnpackResource(stream.data(), static_cast<uint32_t>(stream.size()), out.data(), 10, ctx.get()), 0u);
  EXPECT_EQ(out[10], 0xEE);
}

}  // namespace
}  // namespace dithra

// The eight-ink colour pass on SSE2 (two_bit_colour_pass_lanes.h), its
// nodes looked up one at a time: the sse41 lane form's
// (two_bit_lane_forms.cpp). SSE2 is all it needs, which every x86-64
// processor has.
#include "render/halftone/engine1/kernels/colour_pass/two_bit_colour_pass.h"

#define COLOUR_FN
#define DITHRA_COLOUR_ISA sse2
#include "render/halftone/engine1/kernels/lanes/two_bit_colour_pass_lanes.h"

namespace dithra {
namespace colour {
namespace sse2 {
namespace {

struct NodesOneByOne : NodeByNode {
  static constexpr bool kFourAtOnce = false;
  using NodeByNode::NodeByNode;
  PairLevels Detail(__m128i px, uint32_t noise) const {
    alignas(16) uint32_t p[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(p), px);
    const uint64_t nodes[4] = {One(p[0], p[0], noise), One(p[1], p[1], noise), One(p[2], p[2], noise),
                               One(p[3], p[3], noise)};
    return DetailLevels(nodes);
  }
};

}  // namespace
}  // namespace sse2
}  // namespace colour

uint32_t ConvertBandLevels8Sse2(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* lines[2],
                                const uint32_t* bitTable) {
  return colour::sse2::ConvertBandLevels8In<colour::sse2::NodesOneByOne>(w, patternIndex, x, lines, bitTable);
}

}  // namespace dithra


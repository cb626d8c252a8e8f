// The lane forms of the first engine's eight-ink two-bit kernels: for each
// instruction set, the ratio-0 and ratio-1 diffusion over several planes
// (the planes' error chains are independent, so a processor with wide
// integer lanes runs them side by side, one plane a lane), the matrix kernel
// and the eight-ink colour pass it goes with. Every form gives the bytes,
// error lines and generator state of the portable one (the one-plane kernels
// plane after plane). One table lists them (two_bit_lane_forms.cpp), each
// with the instruction set it needs; the form is chosen from it once per
// process. The map of the forms' files: two_bit_lanes.h.
#pragma once

#include <cstdint>

#include "render/halftone/engine1/kernels/colour_pass/two_bit_colour_pass.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_line.h"
#include "render/halftone/kernels/kernel_form.h"

namespace dithra {

// `count` planes (at most kPlaneCount) of one band, in the order the
// one-plane kernel would be called: each draws its noise seed in turn.
using TwoBitPlanesKernel = void (*)(const TwoBitLineArgs* planes, int32_t count);

struct TwoBitLaneForm {
  KernelForm form;               // its instruction set, as both engines name it
  TwoBitPlanesKernel mode0Ink8;  // ratio code 0
  TwoBitPlanesKernel mode1;      // ratio code 1
  TwoBitLineKernel matrix;       // the matrix planes of every ratio code
  ConvertBandLevelsFn convert8;  // the eight-ink colour pass
};

// Every form in the order of KernelForm, the portable one first; forms a
// processor lacks are listed too (KernelFormRuns says no).
const TwoBitLaneForm* TwoBitLaneForms(int32_t* count);
// The form of the kernel form both engines run (ChosenKernelForm).
const TwoBitLaneForm& ChosenTwoBitLaneForm();

// The ratio-0 eight-ink band with the given planes kernel (the entry point
// uses the chosen form's); null calls the one-plane kernel plane after plane.
uint32_t Ht1Band2BitMode0Ink8With(HtEngine1Work& w, TwoBitPlanesKernel planes);
uint32_t Ht1Band2BitMode1Ink8With(HtEngine1Work& w, TwoBitPlanesKernel planes);
// The eight-ink band of the work block's ratio code with every kernel of
// `form`: its colour pass, matrix kernel and (ratio codes 0 and 1) its
// diffusion over several planes.
uint32_t Ht1Band2BitInk8With(HtEngine1Work& w, const TwoBitLaneForm& form);

// The forms' diffusion over several planes (lanes_sse41.cpp,
// lanes_avx2.cpp, lanes_avx512.cpp): call each only where the
// table says its form runs.
void Ht1Lines2BitMode0Ink8Sse41(const TwoBitLineArgs* planes, int32_t count);
void Ht1Lines2BitMode1Sse41(const TwoBitLineArgs* planes, int32_t count);
void Ht1Lines2BitMode0Ink8Avx2(const TwoBitLineArgs* planes, int32_t count);
void Ht1Lines2BitMode1Avx2(const TwoBitLineArgs* planes, int32_t count);
void Ht1Lines2BitMode0Ink8Avx512(const TwoBitLineArgs* planes, int32_t count);
void Ht1Lines2BitMode1Avx512(const TwoBitLineArgs* planes, int32_t count);

// The walks in paired lanes (paired_kernels.h): the AVX2 and AVX-512
// forms' walks of four lanes, which take a band of at most kFourLanes
// diffused planes, and the AVX-512 form's walk of eight.
constexpr int32_t kFourLanes = 4;
namespace lanes {
namespace avx2_four {
void Mode0Ink8(const TwoBitLineArgs* planes, int32_t count);
void Mode1(const TwoBitLineArgs* planes, int32_t count);
}  // namespace avx2_four
namespace avx512_four {
void Mode0Ink8(const TwoBitLineArgs* planes, int32_t count);
void Mode1(const TwoBitLineArgs* planes, int32_t count);
}  // namespace avx512_four
namespace avx512 {
void Mode0Ink8(const TwoBitLineArgs* planes, int32_t count);
void Mode1(const TwoBitLineArgs* planes, int32_t count);
}  // namespace avx512
}  // namespace lanes

}  // namespace dithra

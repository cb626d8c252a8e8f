// The eight-ink ratio-0 and ratio-1 diffusion kernels over several planes at once. The
// planes' error chains are independent, so a processor with wide integer
// lanes runs them side by side, one plane a lane; every implementation gives
// the bytes, error lines and generator state of the one-plane kernel called
// plane after plane. Each implementation names the matrix kernel and the
// eight-ink colour pass it goes with (the same bytes in every form). The
// implementation is chosen once per process by what the processor offers.
#pragma once

#include <cstdint>

#include "render/halftone/engine1/kernels/two_bit_colour_pass.h"
#include "render/halftone/engine1/kernels/two_bit_line.h"

namespace dithra {

// `count` planes (at most kPlaneCount) of one band, in the order the
// one-plane kernel would be called: each draws its noise seed in turn.
using TwoBitPlanesKernel = void (*)(const TwoBitLineArgs* planes, int32_t count);

struct TwoBitLockstep {
  const char* name;
  bool (*supported)();
  TwoBitPlanesKernel mode0Ink8;  // ratio code 0
  TwoBitPlanesKernel mode1;      // ratio code 1
  TwoBitLineKernel matrix;       // the matrix planes of every ratio code
  ConvertBandLevelsFn convert8;  // the eight-ink colour pass
};

// Every implementation, the portable one first; entries a processor lacks
// are listed too (their `supported` says no).
const TwoBitLockstep* TwoBitLockstepImplementations(int32_t* count);
// The fastest implementation this processor runs (or the one the
// environment variable DITHRA_KERNELS names, if it runs here), fixed at the
// first call.
const TwoBitLockstep& ChosenTwoBitLockstep();

// The ratio-0 eight-ink band with the given planes kernel (the entry point
// uses the chosen one); null calls the one-plane kernel plane after plane.
uint32_t Ht1Band2BitMode0Ink8With(HtEngine1Work& w, TwoBitPlanesKernel planes);
uint32_t Ht1Band2BitMode1Ink8With(HtEngine1Work& w, TwoBitPlanesKernel planes);
// The eight-ink band of the work block's ratio code with every form of
// `forms`: its colour pass, matrix kernel and (ratio codes 0 and 1) its
// diffusion over several planes.
uint32_t Ht1Band2BitInk8With(HtEngine1Work& w, const TwoBitLockstep& forms);

// The lanes implementations (lanes/lanes_avx512.cpp, lanes/lanes_avx2.cpp,
// lanes/lanes_sse41.cpp);
// call each only where its Supported() says yes.
bool LanesAvx2Supported();
void Ht1Lines2BitMode0Ink8Avx2(const TwoBitLineArgs* planes, int32_t count);
void Ht1Lines2BitMode1Avx2(const TwoBitLineArgs* planes, int32_t count);
bool LanesAvx512Supported();
void Ht1Lines2BitMode0Ink8Avx512(const TwoBitLineArgs* planes, int32_t count);
void Ht1Lines2BitMode1Avx512(const TwoBitLineArgs* planes, int32_t count);
// The AVX-512 and AVX2 kernels' walks of four lanes (lanes/lanes_*_four.cpp),
// for bands of at most kFourLanes diffused planes.
constexpr int32_t kFourLanes = 4;
void Ht1Lines2BitMode0Ink8Avx512Four(const TwoBitLineArgs* planes, int32_t count);
void Ht1Lines2BitMode1Avx512Four(const TwoBitLineArgs* planes, int32_t count);
void Ht1Lines2BitMode0Ink8Avx2Four(const TwoBitLineArgs* planes, int32_t count);
void Ht1Lines2BitMode1Avx2Four(const TwoBitLineArgs* planes, int32_t count);
bool LanesSse41Supported();
void Ht1Lines2BitMode0Ink8Sse41(const TwoBitLineArgs* planes, int32_t count);
void Ht1Lines2BitMode1Sse41(const TwoBitLineArgs* planes, int32_t count);

}  // namespace dithra

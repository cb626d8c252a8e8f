// asin from plain double arithmetic and a correctly rounded square root, so
// that the native and the Windows builds give the same bits.
#pragma once

namespace dithra {

// For z in [-1, 1]; arguments outside are clamped.
double PortableAsin(double z);

}  // namespace dithra

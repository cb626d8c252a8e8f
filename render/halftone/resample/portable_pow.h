// x^y for the gamma tables, computed from plain double arithmetic only, so
// that the native and the Windows builds give the same bits: their system
// pow functions differ in the last place for some arguments.
#pragma once

namespace dithra {

// For x in [0, 1] and y >= 0 (infinite y included); x^0 = 1, 0^y = 0 for
// y > 0, 1^y = 1. Other arguments are clamped into that domain.
double PortablePow(double x, double y);

}  // namespace dithra

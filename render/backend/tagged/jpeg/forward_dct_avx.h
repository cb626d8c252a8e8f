// ForwardDct eight rows or columns at a time with 256-bit vectors, for
// processors that offer them; ForwardDctAvxRuns says whether this one does.
// Elsewhere (other processors, compilers or targets) it runs ForwardDct.
#pragma once

namespace chromel {

bool ForwardDctAvxRuns();
void ForwardDctAvx(float (&block)[64]);

}  // namespace chromel

// The optional FvExtra: page length (a longer page than printEnd brings in
// the bottom-edge group), the caller's alias choice, and per-plane
// horizontal shifts given as hexadecimal text.
#pragma once

#include "render/passes/api/pass_library_api.h"

namespace weftrun {

struct FvState;

// Needs planes, bitsPerDot, printEnd and edgeMode set. False for a form other
// than 0 and 1, a page end before printEnd, or the bottom-edge group together
// with an edge mode.
bool ReadExtra(FvState& state, const FvExtra* extra);

// Plane i's shift is the two hex digits at positions 3 + 2i and 4 + 2i
// (above 127 negative), times bitsPerDot. Reading stops at the text's NUL:
// a number cut by it ends there, planes past it get 0.
void ReadShiftText(FvState& state, const char* text);

}  // namespace weftrun

// The house print modes the main job offers: the pass library picks the
// mode's pass table from the output resolution and the job's pass-mode bit
// (the weave), so each choice is a resolution and that bit.
#pragma once

#include <cstdint>
#include <string>

namespace render_page {

struct PrintMode {
  const char* name;       // as the command line gives it
  const char* text;       // as the summary names it
  int32_t outputResX;     // dots per inch printed
  int32_t outputResY;
  bool weave;             // the job's pass-mode bit
};

// plain-band (the default: 720 x 720 dpi, one pass per band), interleave-2,
// split-2 and plane-offsets.
const PrintMode& DefaultPrintMode();
// Null for a name that is no house mode.
const PrintMode* FindPrintMode(const std::string& name);
// The names, for a usage line: "plain-band|interleave-2|...".
std::string PrintModeNames();

}  // namespace render_page

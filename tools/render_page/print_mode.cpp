#include "tools/render_page/print_mode.h"

namespace render_page {
namespace {

// The house pass tables: the plain band at any resolution without the
// weave; with it, 720 x 720 interleaves two passes, 1440 x 720 splits each
// line over two passes, 360 x 360 prints with the head's plane offsets (as
// the split does). The grey modes print in plain bands.
constexpr PrintMode kPrintModes[] = {
    {"plain-band", "plain band", 720, 720, false},
    {"interleave-2", "interleave 2", 720, 720, true},
    {"split-2", "split 2", 1440, 720, true, false, 3, false, true},
    {"plane-offsets", "plane offsets", 360, 360, true, false, 3, false, true},
    {"grey-8", "grey 8 inks", 720, 720, false, true, 3},
    {"grey-8-1440", "grey 8 inks", 1440, 720, false, true, 1},
    {"grey-8-2880", "grey 8 inks", 2880, 720, false, true, 3, true},
};

}  // namespace

const PrintMode& DefaultPrintMode() { return kPrintModes[0]; }

const PrintMode* FindPrintMode(const std::string& name) {
  for (const PrintMode& mode : kPrintModes) {
    if (name == mode.name) return &mode;
  }
  return nullptr;
}

const char* OneBitNote(const PrintMode& mode) {
  if (mode.grey8 || mode.outputResX > 720) return nullptr;
  return "the house one-bit matrix stacks the inks' dots: colours print paler than with two bits "
         "(a green board RGB 40,140,60: 44 % dark against 53 %), greys as dark";
}

std::string PrintModeNames() {
  std::string names;
  for (const PrintMode& mode : kPrintModes) names += (names.empty() ? "" : "|") + std::string(mode.name);
  return names;
}

std::string RefusedDotDepth(const PrintMode& mode, int32_t bitsPerDot) {
  if (bitsPerDot == 1 && mode.twoBitOnly) {
    return std::string(mode.name) + " prints two-bit dots only: leave out --one-bit, or take grey-8 or grey-8-1440";
  }
  return {};
}

}  // namespace render_page

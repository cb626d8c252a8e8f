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
    {"split-2", "split 2", 1440, 720, true, false, 3, true},
    {"plane-offsets", "plane offsets", 360, 360, true, false, 3, true},
    {"grey-8", "grey 8 inks", 720, 720, false, true, 3},
    {"grey-8-1440", "grey 8 inks", 1440, 720, false, true, 1},
    {"grey-8-2880", "grey 8 inks", 2880, 720, false, true, 3},
};

}  // namespace

const PrintMode& DefaultPrintMode() { return kPrintModes[0]; }

const PrintMode* FindPrintMode(const std::string& name) {
  for (const PrintMode& mode : kPrintModes) {
    if (name == mode.name) return &mode;
  }
  return nullptr;
}

std::string PrintModeNames() {
  std::string names;
  for (const PrintMode& mode : kPrintModes) names += (names.empty() ? "" : "|") + std::string(mode.name);
  return names;
}

}  // namespace render_page

#include "tools/render_page/print_mode.h"

namespace render_page {
namespace {

// A row names what sets its mode apart, so that a field added to PrintMode
// cannot shift the meaning of the values after it.
class Row {
 public:
  constexpr Row(const char* name, const char* text, int32_t outputResX, int32_t outputResY)
      : mode_{name, text, outputResX, outputResY, false} {}
  constexpr Row Weave() const {
    Row row = *this;
    row.mode_.weave = true;
    return row;
  }
  constexpr Row PlaneOffsets() const {
    Row row = *this;
    row.mode_.planeOffsets = true;
    return row;
  }
  constexpr Row Grey8(int32_t oneBitHalftoneMode) const {
    Row row = *this;
    row.mode_.grey8 = true;
    row.mode_.oneBitHalftoneMode = oneBitHalftoneMode;
    return row;
  }
  constexpr Row TwoBitOnly() const {
    Row row = *this;
    row.mode_.twoBitOnly = true;
    return row;
  }
  constexpr operator PrintMode() const { return mode_; }

 private:
  PrintMode mode_;
};

// The house pass tables: the plain band at any resolution without the
// weave; with it, 720 x 720 interleaves two passes, 1440 x 720 splits each
// line over two passes, 360 x 360 prints with the head's plane offsets (as
// the split does). The grey modes print in plain bands.
constexpr PrintMode kPrintModes[] = {
    Row("plain-band", "plain band", 720, 720),
    Row("interleave-2", "interleave 2", 720, 720).Weave(),
    Row("split-2", "split 2", 1440, 720).Weave().PlaneOffsets(),
    Row("plane-offsets", "plane offsets", 360, 360).Weave().PlaneOffsets(),
    Row("grey-8", "grey 8 inks", 720, 720).Grey8(3),
    Row("grey-8-1440", "grey 8 inks", 1440, 720).Grey8(1),
    Row("grey-8-2880", "grey 8 inks", 2880, 720).Grey8(3).TwoBitOnly(),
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

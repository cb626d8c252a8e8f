// The house print modes the main job offers: the pass library picks the
// mode's pass table from the output resolution and the job's pass-mode bit
// (the weave), so each choice is a resolution and that bit.
#pragma once

#include <cstdint>
#include <string>

namespace render_page {

// The image's resolution in every mode: each image pixel prints as
// outputResX / kImageDpi dots across and outputResY / kImageDpi lines down.
constexpr int32_t kImageDpi = 360;

struct PrintMode {
  const char* name;       // as the command line gives it
  const char* text;       // as the summary names it
  int32_t outputResX;     // dots per inch printed
  int32_t outputResY;
  bool weave;             // the job's pass-mode bit
  // The grey modes: eight inks from the page's grey on the kind-7 house set
  // through the second halftone engine, which no stand-in replaces.
  bool grey8 = false;
  int32_t oneBitHalftoneMode = 3;  // the halftone mode of the 1-bit print mode
  // The 4:1 grey mode has no 1-bit halftone: the halftone library refuses
  // every band of it.
  bool twoBitOnly = false;
  // The pass table prints with the head's plane offsets: some planes' lines
  // reach the paper later than the first plane's, by the house head's
  // offsets.
  bool planeOffsets = false;
};

// The grey modes' page: colour mode 9 (eight inks), intent 7 (the kind-7
// separation) and tone settings with every adjustment neutral, the gamma
// at the kind-7 data's base (1.0).
constexpr int32_t kGreyColourMode = 9;
constexpr int32_t kGreyIntent = 7;
constexpr int32_t kGreyToneSettings[10] = {1, 0, 0, 10, 0, 0, 0, 0, 0, 0};

// plain-band (the default: 720 x 720 dpi, one pass per band), interleave-2,
// split-2, plane-offsets, grey-8 (720 x 720, by the matrix with one bit) and
// grey-8-1440 (1440 x 720; with one bit, halftone mode 1 diffuses inks 4 to 6);
// grey-8-2880 (2880 x 720, two bits only). With two bits every grey mode
// is halftone mode 1: inks 4 to 6 diffused by the ratio's routine.
const PrintMode& DefaultPrintMode();
// Null for a name that is no house mode.
const PrintMode* FindPrintMode(const std::string& name);
// What the summary says of the mode's one-bit pages, or null: the house
// one-bit matrix stacks the inks' dots at 720 and 360 dpi, so colours print
// paler than with two bits (greys do not).
const char* OneBitNote(const PrintMode& mode);
// The names, for a usage line: "plain-band|interleave-2|...".
std::string PrintModeNames();

// Why the mode cannot print dots of `bitsPerDot` bits, or empty when it can;
// checked before a job starts.
std::string RefusedDotDepth(const PrintMode& mode, int32_t bitsPerDot);

}  // namespace render_page

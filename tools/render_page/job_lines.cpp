/*
 * Builds the summary's text from plain numbers and a page tally. The formatters share no state and
 * can be called in any order; two small helpers give them their precision and their plurals.
 */
#include "tools/render_page/job_lines.h"

#include <cstdio>

namespace render_page {
namespace {

// Decimals, from one, that show `value` above 0 as more than 0.
int Decimals(double value) {
  // Each round tests whether the value would still round to zero at this many decimals: 0.04 gives
  // 0.4, below 0.5, then 4, so it takes two. The cap is four, so a value under 0.00005 still
  // prints as zero.
  int decimals = 1;
  for (double shown = value * 10; decimals < 4 && shown < 0.5; shown *= 10) ++decimals;
  return decimals;
}

// "1 dot", "2 dots".
std::string Count(unsigned long long n, const char* thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

}  // namespace

std::string FormatPrintedSize(int32_t width, int32_t height, const PrintMode& mode) {
  const double inchesWide = static_cast<double>(width) / kImageDpi;
  const double inchesHigh = static_cast<double>(height) / kImageDpi;
  const double smaller = inchesWide < inchesHigh ? inchesWide : inchesHigh;
  // The smaller side sets the decimals for both, so neither side of a narrow strip shows as zero.
  const int inchDecimals = Decimals(smaller);
  const int mmDecimals = Decimals(smaller * 25.4);
  // Whole-number division: 720 dots over 360 pixels an inch gives 2, and a remainder would be
  // dropped.
  const int dotsAcross = mode.outputResX / kImageDpi;
  const int dotsDown = mode.outputResY / kImageDpi;
  const std::string dots = dotsAcross == 1 && dotsDown == 1
                               ? "one dot"
                               : std::to_string(dotsAcross) + " x " + std::to_string(dotsDown) + " dots";
  char line[160];
  std::snprintf(line, sizeof line, "%.*f x %.*f inches (%.*f x %.*f mm), %d pixels an inch, each %s", inchDecimals,
                inchesWide, inchDecimals, inchesHigh, mmDecimals, inchesWide * 25.4, mmDecimals, inchesHigh * 25.4,
                kImageDpi, dots.c_str());
  return line;
}

std::string FormatBands(size_t bands, int32_t bandLines, int32_t height) {
  std::string s = std::to_string(bands) + " of " + std::to_string(bandLines) + " image lines each";
  // The test keeps a band height of 0 out of the modulo; a remainder of 0 means the last band is
  // full.
  const int32_t last = bandLines > 0 ? height % bandLines : 0;
  if (bands > 1 && last != 0) s += ", the last of " + std::to_string(last);
  // A lone short band replaces the text built above: 40 lines in a 64-line band give "1 of 40
  // image lines".
  if (bands == 1 && height < bandLines) s = "1 of " + std::to_string(height) + " image lines";
  return s;
}

std::string FormatTime(int32_t width, int32_t height, double seconds) {
  // Multiplied as doubles, since a large page's pixel count can overflow 32 bits.
  const double pixels = static_cast<double>(width) * static_cast<double>(height);
  char line[96];
  if (pixels < 1e5) {
    std::snprintf(line, sizeof line, "%s in %.2f s", Count(static_cast<unsigned long long>(pixels), "pixel").c_str(),
                  seconds);
  } else {
    std::snprintf(line, sizeof line, "%.1f Mpx in %.2f s, %.1f Mpx/s", pixels / 1e6, seconds,
                  seconds > 0 ? pixels / 1e6 / seconds : 0.0);
  }
  return std::string(line) +
         " (the job through chromel: image read, rendered, stream written, checked and read back into the "
         "picture; not the program's start or the picture's file)";
}

std::string FormatPasses(const raster::PageTally& page) {
  std::string s = "page 1, " + Count(static_cast<unsigned>(page.advances), "paper advance") + ", " +
                  Count(static_cast<unsigned>(page.headers), "raster header") + ", " + Count(page.dots, "dot");
  // The breakdown appears only when medium or large dots exist; otherwise the total stands alone.
  if (page.dotsByCode[2] + page.dotsByCode[3] != 0) {
    s += " (" + std::to_string(page.dotsByCode[1]) + " small, " + std::to_string(page.dotsByCode[2]) + " medium, " +
         std::to_string(page.dotsByCode[3]) + " large)";
  }
  return s;
}

}  // namespace render_page

#include "tools/render_page/job_lines.h"

#include <cstdio>

namespace render_page {

std::string FormatPrintedSize(int32_t width, int32_t height, const PrintMode& mode) {
  const double inchesWide = static_cast<double>(width) / kImageDpi;
  const double inchesHigh = static_cast<double>(height) / kImageDpi;
  char line[160];
  std::snprintf(line, sizeof line, "%.1f x %.1f inches (%.1f x %.1f mm), %d pixels an inch, each %d x %d dots",
                inchesWide, inchesHigh, inchesWide * 25.4, inchesHigh * 25.4, kImageDpi, mode.outputResX / kImageDpi,
                mode.outputResY / kImageDpi);
  return line;
}

std::string FormatBands(size_t bands, int32_t bandLines, int32_t height) {
  std::string s = std::to_string(bands) + " of " + std::to_string(bandLines) + " image lines each";
  const int32_t last = bandLines > 0 ? height % bandLines : 0;
  if (bands > 1 && last != 0) s += ", the last of " + std::to_string(last);
  if (bands == 1 && height < bandLines) s = "1 of " + std::to_string(height) + " image lines";
  return s;
}

}  // namespace render_page

/*
 * Builds the progress text from running totals, with no state of its own.
 */
#include "tools/render_page/progress.h"

#include <cstdio>

namespace render_page {

std::string FormatProgress(size_t band, size_t bands, double pixels, double seconds) {
  // No bands counts as done: 100, not a division by zero.
  const size_t percent = bands == 0 ? 100 : band * 100 / bands;
  const double rate = seconds > 0 ? pixels / seconds / 1e6 : 0.0;
  char line[96];
  std::snprintf(line, sizeof line, "band %zu of %zu, %zu %%, %.1f Mpx/s", band, bands, percent, rate);
  return line;
}

}  // namespace render_page

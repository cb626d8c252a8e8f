// The line the main job keeps on the terminal while it renders, as image
// tools do: "band 12 of 30, 40 %, 13.2 Mpx/s" (input pixels handed over so
// far by the time they took).
#pragma once

#include <cstddef>
#include <string>

namespace render_page {

std::string FormatProgress(size_t band, size_t bands, double pixels, double seconds);

}  // namespace render_page

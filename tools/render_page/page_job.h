// One page through chromel.dll: a raster job of the image's size, its lines
// handed over in bands, the stream collected by the caller's write callback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/harness/chromel/chromel_module.h"
#include "tools/render_page/page_image.h"
#include "tools/render_page/print_mode.h"

namespace render_page {

// Lines per band, as a graphics module would hand them over.
constexpr int32_t kBandLines = 64;

struct JobLibraries {
  std::string halftone;        // full paths, as JobEnv names them
  std::string pass;
  std::string resourceLibrary;
};

struct PageJobResult {
  int32_t code = 0;            // 0, or the first failing export's result
  std::string failedCall;      // that export's name
  size_t bands = 0;
  std::vector<uint8_t> stream; // every byte the job wrote (complete only on success)
};

// Dots of the print mode: 2 bits (the default) or 1 bit per dot. The page
// may name a halftone parameter file (the curve table the halftone library
// lays over its ink curves). The print mode is one of the house modes.
PageJobResult RenderPage(const caller::ChromelModule& chromel, const PageImage& image, const JobLibraries& libraries,
                         int32_t bitsPerDot = 2, const char* parameterFile = nullptr,
                         const PrintMode& mode = DefaultPrintMode());

}  // namespace render_page

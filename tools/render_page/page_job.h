// One page through chromel.dll: a raster job of the image's size, its lines
// handed over in bands, the stream handed on as the caller's write callback
// receives it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "testing/harness/chromel/chromel_module.h"
#include "tools/render_page/line_source.h"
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
  std::string lineError;       // why the image's lines could not be read (the job then stops)
  size_t bands = 0;
  std::vector<uint8_t> stream; // RenderPage: every byte the job wrote (complete only on success)
};

// Where the job's stream goes, piece by piece as chromel writes it. False
// refuses the piece: chromel then fails the job.
class StreamSink {
 public:
  virtual bool Write(const uint8_t* data, size_t size) = 0;

 protected:
  ~StreamSink() = default;
};

// After each band handed over: its number (from 1) and the page's bands.
using BandDone = std::function<void(size_t band, size_t bands)>;

// Bands of the page's band count.
size_t BandsOf(int32_t lines);

// Dots of the print mode: 2 bits (the default) or 1 bit per dot. The page
// may name a halftone parameter file (the curve table the halftone library
// lays over its ink curves). The print mode is one of the house modes.
// Only one band of the page is in memory at a time.
PageJobResult StreamPage(const caller::ChromelModule& chromel, LineSource& lines, const JobLibraries& libraries,
                         StreamSink& sink, int32_t bitsPerDot, const char* parameterFile, const PrintMode& mode,
                         const BandDone& done = {});

// The same for an image in memory, the stream kept in the result.
PageJobResult RenderPage(const caller::ChromelModule& chromel, const PageImage& image, const JobLibraries& libraries,
                         int32_t bitsPerDot = 2, const char* parameterFile = nullptr,
                         const PrintMode& mode = DefaultPrintMode());

}  // namespace render_page

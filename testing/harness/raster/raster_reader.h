// Reads the raster commands of a printer stream's command payload back into
// dots, as the printer would place them: written from the command table of
// the raster stream, apart from the pass library's formatter, so it can
// check it. Each dot is (printed plane, page line, x in dots, dot code).
//
// The printer's state: the paper position (ESC ( v advances), the carriage
// (ESC ( $ absolute, ESC ( backslash and ESC backslash relative, carriage
// return back to 0), the row pitch and dot step of ESC ( D, and the raster
// header ESC i with its rows (PackBits when its compression byte is 1).
// Other commands are stepped over by their lengths; a form feed ends a page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace raster {

using Dot = std::tuple<int32_t, int32_t, int32_t, int32_t>;

struct ReaderSetup {
  uint16_t resX = 720;
  uint16_t resY = 720;
  int32_t bitsPerDot = 1;
  int32_t top = 0;                   // lines the first paper position lies above the page
  int32_t planeOffsets[8] = {};      // lines each printed plane's nozzles stand behind
};

struct RasterPage {
  std::vector<Dot> dots;
  int32_t bitsPerDot = 1;  // as the reader was set up: a dot code's meaning
  int32_t headers = 0;    // raster headers (one per plane of each pass)
  int32_t advances = 0;   // paper advances (one per pass that moves the paper)
  size_t rowBytes = 0;    // unpacked raster bytes
};

// The printed plane of an ESC i colour code (eight-plane code set), or -1.
int PlaneOfColourCode(uint8_t code);

// False with a reason when a command is cut off or a row does not unpack to
// its length; `pages` then holds what was read.
bool ReadRaster(const uint8_t* data, size_t size, const ReaderSetup& setup, std::vector<RasterPage>& pages,
                std::string* error = nullptr);

}  // namespace raster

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

// What a page's commands held, counted as they are read.
struct PageTally {
  int32_t headers = 0;    // raster headers (one per plane of each pass)
  int32_t advances = 0;   // paper advances (one per pass that moves the paper)
  size_t rowBytes = 0;    // unpacked raster bytes
  uint64_t dots = 0;      // dots printed (codes other than 0)
  uint64_t dotsByCode[4] = {};
};

struct RasterPage : PageTally {
  std::vector<Dot> dots;
  int32_t bitsPerDot = 1;  // as the reader was set up: what a dot code means
};

// One unpacked raster row as the printer places it: `bytes` bytes of
// `bitsPerDot`-bit codes, the first at dot `x`, each next one `step` dots on.
struct RasterRow {
  int plane = 0;
  int32_t line = 0;
  int32_t x = 0;
  int32_t step = 1;
  int bitsPerDot = 1;
  const uint8_t* data = nullptr;
  size_t bytes = 0;
};

// Calls visit(x, code) for every printed dot of the row, left to right.
template <typename Visit>
void ForEachDot(const RasterRow& row, Visit&& visit) {
  const int per = 8 / row.bitsPerDot;
  const int mask = (1 << row.bitsPerDot) - 1;
  for (size_t b = 0; b < row.bytes; ++b) {
    if (!row.data[b]) continue;
    for (int d = 0; d < per; ++d) {
      const int code = (row.data[b] >> (8 - row.bitsPerDot * (d + 1))) & mask;
      if (code) visit(row.x + (static_cast<int32_t>(b) * per + d) * row.step, code);
    }
  }
}

// Where the reader's rows go as they are read.
class RowListener {
 public:
  virtual void Row(const RasterRow& row) = 0;
  // A form feed: the page is out, the next begins.
  virtual void PageOut() {}

 protected:
  ~RowListener() = default;
};

// The raster commands read as the payload arrives, in pieces of any size:
// only the command in hand is kept, rows go to the listener and each page's
// counts to pages(), so a long page is checked in bounded memory. Feed
// returns false, with a reason, on a command that cannot be read; Finish
// checks that the payload may end where it ended.
class RasterReader {
 public:
  RasterReader(const ReaderSetup& setup, RowListener& listener);

  bool Feed(const uint8_t* data, size_t size);
  bool Finish();
  const std::string& error() const { return error_; }
  // One per page begun; a last page without anything on it is dropped by
  // Finish.
  const std::vector<PageTally>& pages() const { return pages_; }

 private:
  enum class Step { kDone, kNeedMore, kFailed };
  // Reads the commands of p[0, size); returns the bytes consumed.
  size_t Run(const uint8_t* p, size_t size);
  Step One(const uint8_t* p, size_t left);
  Step Remote(const uint8_t* p, size_t left);
  Step Paren(const uint8_t* p, size_t left);
  Step Raster(const uint8_t* p, size_t left);
  Step Short(const std::string& why);
  Step Fail(const std::string& why);

  ReaderSetup setup_;
  RowListener& listener_;
  std::vector<PageTally> pages_;
  std::vector<uint8_t> pending_;  // a command not yet whole
  std::vector<uint8_t> row_;
  uint64_t base_ = 0;             // payload offset of the byte in hand
  size_t used_ = 0;               // bytes the command in hand took
  bool final_ = false;
  bool broken_ = false;
  std::string error_;
  bool remote_ = false;
  int32_t paper_ = 0;
  int32_t x_ = 0;
  int32_t pitch_ = 1;
  int32_t step_ = 1;
};

// The printed plane of an ESC i colour code (eight-plane code set), or -1.
int PlaneOfColourCode(uint8_t code);

// False with a reason when a command is cut off or a row does not unpack to
// its length; `pages` then holds what was read.
bool ReadRaster(const uint8_t* data, size_t size, const ReaderSetup& setup, std::vector<RasterPage>& pages,
                std::string* error = nullptr);

}  // namespace raster

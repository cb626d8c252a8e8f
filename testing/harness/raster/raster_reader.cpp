/*
 * Decodes a printer command stream into rows of dot codes, hands each row to a listener and
 * tallies what each page held. Feed and Finish both drive Run, which calls One until a command is
 * unfinished or unreadable; One passes remote blocks, ESC ( commands and rasters to their own
 * handlers. Position, pitch and mode are members, so they carry over between pieces, and they
 * change only once a whole command is in hand. ReadRaster runs this over one buffer and joins the
 * dots to the tallies by page index.
 */
#include "testing/harness/raster/raster_reader.h"

#include <cstring>

namespace raster {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint32_t kBaseUnit = 14400;

uint32_t U16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return U16(p) | (U16(p + 2) << 16); }

// How many dots of each code a raster byte holds, for 1-bit and 2-bit dots.
struct CodeCounts {
  uint8_t count[2][256][4];
  CodeCounts() : count{} {
    for (int bits = 1; bits <= 2; ++bits) {
      for (int byte = 0; byte < 256; ++byte) {
        // Codes lie from the high bits down: 0x1B is 00 01 10 11, so with two bits it counts one
        // of each code, and with one bit four ones and four zeros.
        for (int shift = 8 - bits; shift >= 0; shift -= bits) ++count[bits - 1][byte][(byte >> shift) & ((1 << bits) - 1)];
      }
    }
  }
};

void CountDots(const RasterRow& row, PageTally& page) {
  static const CodeCounts table;
  const auto& counts = table.count[row.bitsPerDot - 1];
  for (size_t b = 0; b < row.bytes; ++b) {
    if (!row.data[b]) continue;
    const uint8_t* c = counts[row.data[b]];
    page.dotsByCode[1] += c[1];
    page.dotsByCode[2] += c[2];
    page.dotsByCode[3] += c[3];
    page.dots += static_cast<uint64_t>(c[1]) + c[2] + c[3];
  }
}

// The dots kept page by page, for callers that want them all.
class DotCollector : public RowListener {
 public:
  // Starts with one page, as RasterReader does, so that both lists grow together at each form feed
  // and an index means the same page in both.
  explicit DotCollector(std::vector<RasterPage>& pages) : pages_(pages) { pages_.assign(1, RasterPage{}); }

  void Row(const RasterRow& row) override {
    std::vector<Dot>& dots = pages_.back().dots;
    ForEachDot(row, [&](int32_t x, int code) { dots.emplace_back(row.plane, row.line, x, code); });
  }
  void PageOut() override { pages_.emplace_back(); }

 private:
  std::vector<RasterPage>& pages_;
};

}  // namespace

RasterReader::RasterReader(const ReaderSetup& setup, RowListener& listener)
    : setup_(setup), listener_(listener), pages_(1) {}

// Running out of bytes is an error only once Finish has set final_; until then the command stays
// pending and is read again from its start.
RasterReader::Step RasterReader::Short(const std::string& why) {
  return final_ ? Fail(why) : Step::kNeedMore;
}

// Run moves base_ only past finished commands, so the offset named is where the bad command
// starts. broken_ then makes later calls of Feed and Finish return false.
RasterReader::Step RasterReader::Fail(const std::string& why) {
  error_ = why + " at byte " + std::to_string(base_);
  broken_ = true;
  return Step::kFailed;
}

bool RasterReader::Feed(const uint8_t* data, size_t size) {
  if (broken_) return false;
  if (!data || size == 0) return true;
  if (pending_.empty()) {
    // Most pieces end on a command boundary or close to one: read them in
    // place and keep only the unfinished command.
    const size_t used = Run(data, size);
    if (!broken_) pending_.assign(data + used, data + size);
    return !broken_;
  }
  pending_.insert(pending_.end(), data, data + size);
  const size_t used = Run(pending_.data(), pending_.size());
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
  return !broken_;
}

bool RasterReader::Finish() {
  if (broken_) return false;
  final_ = true;
  Run(pending_.data(), pending_.size());
  pending_.clear();
  if (broken_) return false;
  // A closing form feed opens a page that nothing follows. It goes unless it is the only page;
  // paper advances alone do not keep it.
  if (pages_.size() > 1 && pages_.back().dots == 0 && pages_.back().headers == 0) pages_.pop_back();
  return true;
}

size_t RasterReader::Run(const uint8_t* p, size_t size) {
  size_t pos = 0;
  while (pos < size) {
    used_ = 0;
    const Step step = One(p + pos, size - pos);
    if (step != Step::kDone) break;
    pos += used_;
    base_ += used_;
  }
  return pos;
}

RasterReader::Step RasterReader::One(const uint8_t* p, size_t left) {
  if (remote_) return Remote(p, left);
  const uint8_t c = p[0];
  used_ = 1;
  if (c == 0x0C) {  // form feed: the page is out
    pages_.emplace_back();
    listener_.PageOut();
    paper_ = 0;
    x_ = 0;
    return Step::kDone;
  }
  if (c == 0x0D) {
    x_ = 0;
    return Step::kDone;
  }
  if (c != kEsc) return Step::kDone;
  if (left < 2) return final_ ? Step::kDone : Step::kNeedMore;
  switch (p[1]) {
    case '(': return Paren(p, left);
    case 'i': return Raster(p, left);
    case '$':
      if (left < 4) return Short("ESC $ cut off");
      x_ = static_cast<int32_t>(U16(p + 2));
      used_ = 4;
      return Step::kDone;
    case '\\':
      if (left < 4) return Short("ESC \\ cut off");
      x_ += static_cast<int32_t>(static_cast<int16_t>(U16(p + 2)));
      used_ = 4;
      return Step::kDone;
    case 'U':
    case 'r':
    case '+':
    case 0x19:
      if (left < 3 && !final_) return Step::kNeedMore;
      used_ = left < 3 ? left : 3;
      return Step::kDone;
    case '.':
      return Fail("ESC . rasters are not read");
    default:
      used_ = 2;
      return Step::kDone;
  }
}

RasterReader::Step RasterReader::Remote(const uint8_t* p, size_t left) {
  // This test has to come first: the same four bytes also read as a command of length 0, which
  // would be skipped with remote_ left on.
  if (left >= 4 && p[0] == kEsc && p[1] == 0 && p[2] == 0 && p[3] == 0) {
    remote_ = false;
    used_ = 4;
    return Step::kDone;
  }
  if (left < 4) return Short("remote-mode command cut off");
  const size_t n = U16(p + 2);
  if (left < 4 + n) return Short("remote-mode command cut off");
  used_ = 4 + n;
  return Step::kDone;
}

RasterReader::Step RasterReader::Paren(const uint8_t* p, size_t left) {
  if (left < 5) return Short("ESC ( cut off");
  const uint8_t letter = p[2];
  const size_t n = U16(p + 3);
  if (left < 5 + n) return Short(std::string("ESC ( ") + static_cast<char>(letter) + " cut off");
  const uint8_t* q = p + 5;
  switch (letter) {
    case 'v':
      if (n == 2) paper_ += static_cast<int32_t>(U16(q));
      if (n == 4) paper_ += static_cast<int32_t>(U32(q));
      ++pages_.back().advances;
      break;
    case '$':
      if (n == 4) x_ = static_cast<int32_t>(U32(q));
      break;
    case '\\':
      if (n == 4) x_ += static_cast<int32_t>(static_cast<int16_t>(U16(q + 2)));
      break;
    case 'D':
      if (n == 4) {
        // Bytes 2 and 3 are spacings in 1/14400 inch: 40 at 720 lines per inch gives 40 * 720 /
        // 14400 = 2 lines.
        pitch_ = static_cast<int32_t>(q[2] * static_cast<uint32_t>(setup_.resY) / kBaseUnit);
        step_ = static_cast<int32_t>(q[3] * static_cast<uint32_t>(setup_.resX) / kBaseUnit);
        // The division rounds down, so 10 at 720 gives 0; without the floor of 1 the rows of a
        // raster would fall on one line.
        if (pitch_ < 1) pitch_ = 1;
        if (step_ < 1) step_ = 1;
      }
      break;
    case 'R':
      if (n == 8 && std::memcmp(q, "\0REMOTE1", 8) == 0) remote_ = true;
      break;
    default:
      break;
  }
  used_ = 5 + n;
  return Step::kDone;
}

// The whole command is looked over before any of it counts, so that a
// command cut between two pieces is read once, when it is complete.
RasterReader::Step RasterReader::Raster(const uint8_t* p, size_t left) {
  if (left < 9) return Short("ESC i cut off");
  const int plane = PlaneOfColourCode(p[2]);
  const bool packed = p[3] == 1;
  const int bits = p[4];
  const size_t bytes = U16(p + 5);
  const uint32_t rows = U16(p + 7);
  if (plane < 0) return Fail("unknown colour code");
  if (bits != 1 && bits != 2) return Fail("bits per dot other than 1 and 2");
  size_t n = 9;
  for (uint32_t r = 0; r < rows; ++r) {
    if (!packed) {
      if (left - n < bytes) return Short("raster row cut off");
      n += bytes;
      continue;
    }
    size_t filled = 0;
    while (filled < bytes) {
      if (left - n < 1) return Short("packed row cut off");
      const int8_t code = static_cast<int8_t>(p[n++]);
      if (code == -128) continue;
      // A code of 0 or more is followed by code + 1 literal bytes, a negative one by a single byte
      // to repeat 1 - code times: FF 40 stands for two bytes of 0x40.
      const size_t data = code >= 0 ? static_cast<size_t>(code) + 1 : 1;
      if (left - n < data) return Short("packed row cut off");
      filled += code >= 0 ? data : static_cast<size_t>(1 - code);
      n += data;
    }
    // A run may not spill into the next row. This check also means the second pass fills row_ to
    // exactly `bytes`.
    if (filled != bytes) return Fail("packed row longer than its header says");
  }

  PageTally& page = pages_.back();
  ++page.headers;
  RasterRow row;
  row.plane = plane;
  row.x = x_;
  row.step = step_;
  row.bitsPerDot = bits;
  row.bytes = bytes;
  // Lines may come out negative: with paper 0, top 3 and a plane offset of 2 the first row lands
  // on line -1.
  const int32_t first = paper_ - setup_.top + setup_.planeOffsets[plane];
  const uint8_t* at = p + 9;
  // No bounds are checked here, as the first pass has walked the same bytes with the same rules;
  // keep the two loops in step.
  for (uint32_t r = 0; r < rows; ++r) {
    if (packed) {
      row_.clear();
      while (row_.size() < bytes) {
        const int8_t code = static_cast<int8_t>(*at++);
        if (code >= 0) {
          row_.insert(row_.end(), at, at + code + 1);
          at += code + 1;
        } else if (code != -128) {
          row_.insert(row_.end(), static_cast<size_t>(1 - code), *at++);
        }
      }
      // row_ is refilled for the next packed row, so a listener must use row.data within the call
      // to Row.
      row.data = row_.data();
    } else {
      row.data = at;
      at += bytes;
    }
    page.rowBytes += bytes;
    row.line = first + static_cast<int32_t>(r) * pitch_;
    CountDots(row, page);
    listener_.Row(row);
  }
  used_ = n;
  return Step::kDone;
}

int PlaneOfColourCode(uint8_t code) {
  static const uint8_t kCodes[8] = {0x00, 0x02, 0x01, 0x04, 0x12, 0x11, 0x10, 0x30};
  for (int p = 0; p < 8; ++p) {
    if (kCodes[p] == code) return p;
  }
  return -1;
}

bool ReadRaster(const uint8_t* data, size_t size, const ReaderSetup& setup, std::vector<RasterPage>& pages,
                std::string* error) {
  DotCollector collector(pages);
  RasterReader reader(setup, collector);
  const bool ok = reader.Feed(data, size) && reader.Finish();
  if (!ok && error) *error = reader.error();
  // The counts beside the dots; a last empty page was dropped by Finish.
  const std::vector<PageTally>& tallies = reader.pages();
  if (pages.size() > tallies.size()) pages.resize(tallies.size());
  // Assigning through the base type replaces the counts and leaves the page's dots alone.
  for (size_t i = 0; i < pages.size() && i < tallies.size(); ++i) static_cast<PageTally&>(pages[i]) = tallies[i];
  for (RasterPage& page : pages) page.bitsPerDot = setup.bitsPerDot;
  return ok;
}

}  // namespace raster

#include "testing/harness/raster/raster_reader.h"

#include <cstring>

namespace raster {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint32_t kBaseUnit = 14400;

uint32_t U16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return U16(p) | (U16(p + 2) << 16); }

class Reader {
 public:
  Reader(const uint8_t* data, size_t size, const ReaderSetup& setup, std::vector<RasterPage>& pages)
      : p_(data), size_(data ? size : 0), setup_(setup), pages_(pages) {
    pages_.assign(1, NewPage());
  }

  bool Run(std::string* error) {
    while (pos_ < size_) {
      if (!Step()) {
        if (error) *error = error_ + " at byte " + std::to_string(pos_);
        return false;
      }
    }
    if (pages_.size() > 1 && pages_.back().dots.empty() && pages_.back().headers == 0) pages_.pop_back();
    return true;
  }

 private:
  size_t left() const { return size_ - pos_; }
  const uint8_t* at() const { return p_ + pos_; }
  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }

  bool Step() {
    const uint8_t c = at()[0];
    if (remote_) return Remote();
    if (c == 0x0C) {  // form feed: the page is out
      pages_.push_back(NewPage());
      paper_ = 0;
      x_ = 0;
      ++pos_;
      return true;
    }
    if (c == 0x0D) {
      x_ = 0;
      ++pos_;
      return true;
    }
    if (c != kEsc || left() < 2) {
      ++pos_;
      return true;
    }
    switch (at()[1]) {
      case '(': return Paren();
      case 'i': return Raster();
      case '$':
        if (left() < 4) return Fail("ESC $ cut off");
        x_ = static_cast<int32_t>(U16(at() + 2));
        pos_ += 4;
        return true;
      case '\\':
        if (left() < 4) return Fail("ESC \\ cut off");
        x_ += static_cast<int32_t>(static_cast<int16_t>(U16(at() + 2)));
        pos_ += 4;
        return true;
      case 'U':
      case 'r':
      case '+':
      case 0x19:
        pos_ += left() < 3 ? left() : 3;
        return true;
      case '.':
        return Fail("ESC . rasters are not read");
      default:
        pos_ += 2;
        return true;
    }
  }

  bool Remote() {
    if (left() >= 4 && at()[0] == kEsc && at()[1] == 0 && at()[2] == 0 && at()[3] == 0) {
      remote_ = false;
      pos_ += 4;
      return true;
    }
    if (left() < 4) return Fail("remote-mode command cut off");
    const size_t n = U16(at() + 2);
    if (left() < 4 + n) return Fail("remote-mode command cut off");
    pos_ += 4 + n;
    return true;
  }

  bool Paren() {
    if (left() < 5) return Fail("ESC ( cut off");
    const uint8_t letter = at()[2];
    const size_t n = U16(at() + 3);
    if (left() < 5 + n) return Fail(std::string("ESC ( ") + static_cast<char>(letter) + " cut off");
    const uint8_t* q = at() + 5;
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
          pitch_ = static_cast<int32_t>(q[2] * static_cast<uint32_t>(setup_.resY) / kBaseUnit);
          step_ = static_cast<int32_t>(q[3] * static_cast<uint32_t>(setup_.resX) / kBaseUnit);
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
    pos_ += 5 + n;
    return true;
  }

  bool Row(bool packed, size_t bytes, std::vector<uint8_t>& row) {
    row.clear();
    if (!packed) {
      if (left() < bytes) return Fail("raster row cut off");
      row.assign(at(), at() + bytes);
      pos_ += bytes;
      return true;
    }
    while (row.size() < bytes) {
      if (left() < 1) return Fail("packed row cut off");
      const int8_t n = static_cast<int8_t>(at()[0]);
      ++pos_;
      if (n >= 0) {
        const size_t count = static_cast<size_t>(n) + 1;
        if (left() < count) return Fail("packed row cut off");
        row.insert(row.end(), at(), at() + count);
        pos_ += count;
      } else if (n != -128) {
        if (left() < 1) return Fail("packed row cut off");
        row.insert(row.end(), static_cast<size_t>(1 - n), at()[0]);
        ++pos_;
      }
    }
    if (row.size() != bytes) return Fail("packed row longer than its header says");
    return true;
  }

  bool Raster() {
    if (left() < 9) return Fail("ESC i cut off");
    const int plane = PlaneOfColourCode(at()[2]);
    const bool packed = at()[3] == 1;
    const int bits = at()[4];
    const size_t bytes = U16(at() + 5);
    const uint32_t rows = U16(at() + 7);
    pos_ += 9;
    if (plane < 0) return Fail("unknown colour code");
    if (bits != 1 && bits != 2) return Fail("bits per dot other than 1 and 2");
    RasterPage& page = pages_.back();
    ++page.headers;
    std::vector<uint8_t> row;
    const int per = 8 / bits;
    const int32_t first = paper_ - setup_.top + setup_.planeOffsets[plane];
    for (uint32_t r = 0; r < rows; ++r) {
      if (!Row(packed, bytes, row)) return false;
      page.rowBytes += bytes;
      const int32_t line = first + static_cast<int32_t>(r) * pitch_;
      for (size_t b = 0; b < row.size(); ++b) {
        if (!row[b]) continue;
        for (int d = 0; d < per; ++d) {
          const int code = (row[b] >> (8 - bits * (d + 1))) & ((1 << bits) - 1);
          if (code) page.dots.emplace_back(plane, line, x_ + (static_cast<int32_t>(b) * per + d) * step_, code);
        }
      }
    }
    return true;
  }

  const uint8_t* p_;
  size_t size_;
  size_t pos_ = 0;
  const ReaderSetup& setup_;
  std::vector<RasterPage>& pages_;

  RasterPage NewPage() const {
    RasterPage page;
    page.bitsPerDot = setup_.bitsPerDot;
    return page;
  }
  std::string error_;
  bool remote_ = false;
  int32_t paper_ = 0;
  int32_t x_ = 0;
  int32_t pitch_ = 1;
  int32_t step_ = 1;
};

}  // namespace

int PlaneOfColourCode(uint8_t code) {
  static const uint8_t kCodes[8] = {0x00, 0x02, 0x01, 0x04, 0x12, 0x11, 0x10, 0x30};
  for (int p = 0; p < 8; ++p) {
    if (kCodes[p] == code) return p;
  }
  return -1;
}

bool ReadRaster(const uint8_t* data, size_t size, const ReaderSetup& setup, std::vector<RasterPage>& pages,
                std::string* error) {
  return Reader(data, size, setup, pages).Run(error);
}

}  // namespace raster

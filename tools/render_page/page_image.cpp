/*
 * Parses binary PGM and PPM headers and brings their samples to 8 bits. ReadPnm does this for an
 * image in memory: it reads the header, checks that the pixel bytes it implies are present, then
 * copies and converts them. ReadPnmHeader and EightBitSamples also serve PnmFile, which reads in
 * bands. HeaderReader moves one cursor forward, so its calls must follow the file's order: magic,
 * width, height, maximum, end of header.
 */
#include "tools/render_page/page_image.h"

#include <utility>

#include "common/byte_reader.h"

namespace render_page {
namespace {

// Returns false so that a check can report and leave in one statement; a null `error` drops the
// reason.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// A fixed list rather than std::isspace, whose answer depends on the locale.
bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The header's tokens: decimal numbers separated by white space and by
// comments that run from '#' to the end of the line.
class HeaderReader {
 public:
  // The cap bounds the search through long comments: a header still unfinished at kMaxHeaderBytes
  // fails as if the data stopped there.
  HeaderReader(const uint8_t* data, size_t size) : in_(data, size < kMaxHeaderBytes ? size : kMaxHeaderBytes) {}

  // A number up to `limit`; `name` goes into the reason.
  bool Number(const char* name, uint32_t limit, uint32_t& out, std::string* error) {
    if (!SkipSpaceAndComments()) return Fail(error, std::string("the header ends before the ") + name);
    uint8_t c = 0;
    uint32_t value = 0;
    size_t digits = 0;
    while (in_.remaining() && (c = *in_.current()) >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      // Checked after each digit, so `value` is within `limit` before the next multiplication:
      // with a limit of 65535 it never exceeds 655359, and a long run of digits cannot wrap it.
      if (value > limit) return Fail(error, std::string("the ") + name + " is above " + std::to_string(limit));
      in_.Skip(1);
      ++digits;
    }
    if (digits == 0) return Fail(error, std::string("the ") + name + " is not a decimal number");
    // The delimiter is looked at but not consumed, because EndOfHeader needs the one after the
    // maximum. "12a" fails here instead of passing as 12.
    if (in_.remaining() && !IsSpace(*in_.current()) && *in_.current() != '#') {
      return Fail(error, std::string("the ") + name + " is followed by a stray character");
    }
    out = value;
    return true;
  }
  // The single white-space byte that ends the header.
  bool EndOfHeader(size_t& pixelStart, std::string* error) {
    if (!in_.remaining() || !IsSpace(*in_.current())) {
      return Fail(error, "no white space after the maximum sample value");
    }
    // Exactly one byte is passed over, since the first pixel may itself have the value of a space
    // or '#'. For "P5 2 2 255" and a newline, pixelStart is 11.
    pixelStart = in_.position() + 1;
    return true;
  }
  bool Magic(uint8_t& kind, std::string* error) {
    uint8_t p = 0;
    if (!in_.U8(p) || !in_.U8(kind) || p != 'P' || (kind != '5' && kind != '6')) {
      return Fail(error, "not a binary PGM (P5) or PPM (P6) file");
    }
    return true;
  }

 private:
  // False means the data ran out before a token. A comment's newline is left for the next turn,
  // which skips it as white space.
  bool SkipSpaceAndComments() {
    while (in_.remaining()) {
      uint8_t c = *in_.current();
      if (IsSpace(c)) {
        in_.Skip(1);
      } else if (c == '#') {
        while (in_.remaining() && *in_.current() != '\n') in_.Skip(1);
      } else {
        return true;
      }
    }
    return false;
  }

  common::ByteReader in_;
};

}  // namespace

bool ReadPnmHeader(const uint8_t* data, size_t size, int32_t maxSide, PnmHeader& out, std::string* error) {
  if (!data) size = 0;
  HeaderReader header(data, size);
  uint8_t kind = 0;
  uint32_t width = 0, height = 0, maxValue = 0;
  size_t pixelStart = 0;
  if (!header.Magic(kind, error)) return false;
  if (!header.Number("width", static_cast<uint32_t>(maxSide), width, error) ||
      !header.Number("height", static_cast<uint32_t>(maxSide), height, error)) {
    return false;
  }
  if (!header.Number("maximum sample value", 65535, maxValue, error)) return false;
  if (width == 0 || height == 0) return Fail(error, "the image is empty");
  if (maxValue == 0) return Fail(error, "the maximum sample value is 0");
  if (!header.EndOfHeader(pixelStart, error)) return false;
  // `out` is written only after every check, so a failure leaves the caller's header as it was.
  out.width = static_cast<int32_t>(width);
  out.height = static_cast<int32_t>(height);
  out.channels = kind == '6' ? 3 : 1;
  out.maxValue = maxValue;
  out.pixelStart = pixelStart;
  return true;
}

void EightBitSamples(uint8_t* data, size_t count, uint32_t maxValue) {
  // A maximum of 255 needs no scaling, and 0 would divide by zero below.
  if (maxValue == 255 || maxValue == 0) return;
  if (maxValue < 255) {
    for (size_t i = 0; i < count; ++i) {
      const uint32_t sample = data[i] < maxValue ? data[i] : maxValue;
      // Adding half the maximum rounds to nearest: with maximum 100, sample 50 gives 12800 / 100 =
      // 128. Without the clamp above, 200 would give 510 and wrap to 254.
      data[i] = static_cast<uint8_t>((sample * 255 + maxValue / 2) / maxValue);
    }
    return;
  }
  // Sample i's two bytes lie at 2i and 2i + 1, at or after where its 8-bit
  // value goes: reading forwards never overwrites a sample not yet read.
  for (size_t i = 0; i < count; ++i) {
    const uint32_t value = static_cast<uint32_t>(data[2 * i]) << 8 | data[2 * i + 1];
    const uint32_t sample = value < maxValue ? value : maxValue;
    data[i] = static_cast<uint8_t>(sample * 255 / maxValue);
  }
}

bool ReadPnm(const uint8_t* data, size_t size, PageImage& out, std::string* error) {
  if (!data) size = 0;
  PnmHeader header;
  if (!ReadPnmHeader(data, size, kMaxImageSide, header, error)) return false;
  const size_t count = header.pixelBytes();
  const size_t samples = header.stride() * static_cast<size_t>(header.height);
  common::ByteReader in(data, size);
  // Checked before the resize below, so a short file that claims a huge image fails without that
  // allocation.
  if (!in.Seek(header.pixelStart) || in.remaining() < count) {
    return Fail(error, "the pixel data ends after " +
                           std::to_string(size > header.pixelStart ? size - header.pixelStart : 0) + " of " +
                           std::to_string(count) + " bytes");
  }
  PageImage image;
  image.width = header.width;
  image.height = header.height;
  image.channels = header.channels;
  image.pixels.resize(count);
  in.ReadBytes(image.pixels.data(), count);
  EightBitSamples(image.pixels.data(), samples, header.maxValue);
  // For 16-bit input the second half still holds raw file bytes; this cuts them off. For 8-bit
  // input `samples` equals `count` and nothing changes.
  image.pixels.resize(samples);
  out = std::move(image);
  return true;
}

}  // namespace render_page

#include "render/backend/tagged/jpeg/jpeg_header.h"

#include <cstring>

namespace chromel {
namespace {

const char kMakerTag[] = "NAVIR T9KZ271 ";  // 14 characters
static_assert(sizeof(kMakerTag) == 15, "the tag is 14 characters");

class SegmentWriter {
 public:
  explicit SegmentWriter(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  void U8(int v) { bytes_.push_back(static_cast<uint8_t>(v)); }
  void U16BE(int v) {
    U8(v >> 8);
    U8(v);
  }
  void U16LE(int v) {
    U8(v);
    U8(v >> 8);
  }
  void U32LE(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<int>(v >> (8 * i)));
  }
  void Text(const char* s) { bytes_.insert(bytes_.end(), s, s + std::strlen(s)); }
  void Zeros(int n) { bytes_.insert(bytes_.end(), static_cast<size_t>(n), uint8_t{0}); }
  // Marker and length; the length counts itself and the `payload` bytes after it.
  void Marker(int code, int payload) {
    U8(0xFF);
    U8(code);
    U16BE(payload + 2);
  }
  size_t size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t>& bytes_;
};

// The YCbCr-to-RGB matrix a decoder of this stream applies, in units of 1/512
// (row 1 in 1/1024), with Cb and Cr centred at 128:
//   R = (512 Y + 718 Cr) / 512
//   G = (1024 Y - 352 Cb - 730 Cr) / 1024
//   B = (512 Y + 907 Cb) / 512
// The segment carries magnitudes; a coefficient whose sign disagrees with
// kMatrixSigns would be written as 0.
constexpr int32_t kMatrix[3][3] = {{512, 0, 718}, {1024, -352, -730}, {512, 907, 0}};
constexpr int32_t kMatrixSigns[3][3] = {{1, 1, 1}, {1, -1, -1}, {1, 1, 1}};
// Per row: rounding term, then the extra bias of the row's fixed-point form.
constexpr int32_t kRounding[3] = {65536, 131072, 65536};
constexpr int32_t kBias[3] = {256, 512, 256};

constexpr uint32_t MatrixOffset(int row) {
  const int32_t sum = kMatrix[row][0] + kMatrix[row][1] + kMatrix[row][2];
  const int32_t offset = -sum * 128 + kRounding[row] + kBias[row];
  return static_cast<uint32_t>(offset < 0 ? -offset : offset);
}
static_assert(MatrixOffset(0) == 91648 && MatrixOffset(1) == 139008 && MatrixOffset(2) == 115840,
              "offset magnitudes of the identification segment");

void WriteMatrixSegment(SegmentWriter& w) {
  w.Marker(0xEE, 46);
  w.Text(kMakerTag);
  w.Zeros(2);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const int32_t c = kMatrix[row][col];
      const bool agrees = c == 0 || (c > 0) == (kMatrixSigns[row][col] > 0);
      w.U16LE(agrees ? (c < 0 ? -c : c) : 0);
    }
  }
  for (int row = 0; row < 3; ++row) w.U32LE(MatrixOffset(row));
}

void WriteVersionSegment(SegmentWriter& w, const HeaderLayout& h) {
  static const char* const kTableSetNames[3] = {"Q08", "Q10", "Q12"};
  static const char kVariantLetters[4] = {'1', 'H', 'W', '4'};
  w.Marker(0xEE, 63);
  w.Text(kMakerTag);
  w.Zeros(1);
  w.U8(0x01);
  w.Text("Ver3.06");
  w.Zeros(1);
  w.Text(kTableSetNames[h.tableSet]);
  w.Text("/");
  w.Text("QUALTY");  // the name of option 2, the only option kept
  w.U8(kVariantLetters[h.variant & 3]);
  w.Text("/");
  w.Text("Col");
  w.U8('0' + h.quality / 10 % 10);
  w.U8('0' + h.quality % 10);
  w.Text("/");
  w.Zeros(11);
  w.Text("/");
  w.Zeros(9);
}

void WriteFrameHeader(SegmentWriter& w, const HeaderLayout& h) {
  w.Marker(h.twelveBit ? 0xC1 : 0xC0, 6 + 3 * h.components);
  w.U8(h.twelveBit ? 12 : 8);
  w.U16BE(h.height);
  w.U16BE(h.frameWidth);
  w.U8(h.components);
  w.U8(0);
  w.U8(h.sampling0);
  w.U8(0);
  for (int c = 1; c < h.components; ++c) {
    w.U8(c);
    w.U8(0x11);
    w.U8(1);
  }
}

void WriteQuantTable(SegmentWriter& w, int id, const QuantTable& table, int32_t scale) {
  w.Marker(0xDB, 65);
  w.U8(id);
  w.U8(table[0]);
  for (int i = 1; i < 64; ++i) w.U8((table[kZigZag[static_cast<size_t>(i)]] * scale) & 0xFF);
}

void WriteHuffmanTable(SegmentWriter& w, int classAndId, const HuffmanSpec& spec) {
  w.Marker(0xC4, 1 + 16 + spec.symbolCount);
  w.U8(classAndId);
  for (uint8_t count : spec.counts) w.U8(count);
  for (int i = 0; i < spec.symbolCount; ++i) w.U8(spec.symbols[i]);
}

// Sized so that the header, with the scan header still to come, ends on a
// multiple of 16; a segment needs at least its marker and length.
void WriteAlignmentSegment(SegmentWriter& w, int components) {
  const int length = static_cast<int>(w.size());
  int k = 16 - ((length + 2 * components - 8) % 16);
  if (k <= 5) k += 16;
  w.Marker(0xE1, k - 4);
  w.Zeros(k - 4);
}

void WriteScanHeader(SegmentWriter& w, int components) {
  w.Marker(0xDA, 4 + 2 * components);
  w.U8(components);
  w.U8(0);
  w.U8(0x00);
  for (int c = 1; c < components; ++c) {
    w.U8(c);
    w.U8(0x11);
  }
  w.U8(0x00);
  w.U8(0x3F);
  w.U8(0x00);
}

}  // namespace

std::vector<uint8_t> BuildHeader(const HeaderLayout& h) {
  std::vector<uint8_t> bytes;
  SegmentWriter w(bytes);
  w.U8(0xFF);
  w.U8(0xD8);
  WriteMatrixSegment(w);
  WriteVersionSegment(w, h);
  WriteFrameHeader(w, h);
  WriteQuantTable(w, 0, *h.luma, h.scale);
  if (h.components == 3) WriteQuantTable(w, 1, *h.chroma, h.scale);
  WriteHuffmanTable(w, 0x00, DcSpec(false, h.twelveBit));
  if (h.components == 3) WriteHuffmanTable(w, 0x01, DcSpec(true, h.twelveBit));
  WriteHuffmanTable(w, 0x10, AcSpec(false, h.extendedAc));
  if (h.components == 3) WriteHuffmanTable(w, 0x11, AcSpec(true, h.extendedAc));
  WriteAlignmentSegment(w, h.components);
  WriteScanHeader(w, h.components);
  return bytes;
}

}  // namespace chromel

// The image reader on the files it must take and on the outside bytes it
// must refuse with a reason, never reading past what it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tools/render_page/page_image.h"
#include "tools/render_page/pnm_file.h"

namespace render_page {
namespace {

// The bytes on the heap at their exact size, so a read past them is caught
// by AddressSanitizer.
struct HeapBytes {
  // Empty text still gets an array of one byte, while size stays 0, so a reader that looks at even
  // the first byte must check size to be right.
  explicit HeapBytes(const std::string& text) : size(text.size()), data(new uint8_t[text.size() ? text.size() : 1]) {
    std::memcpy(data.get(), text.data(), text.size());
  }
  size_t size;
  std::unique_ptr<uint8_t[]> data;
};

// The heap copy is freed on return, so the tests look at image after its input has gone.
bool Read(const std::string& text, PageImage& image, std::string* error) {
  HeapBytes bytes(text);
  return ReadPnm(bytes.data.get(), bytes.size, image, error);
}

// Header and pixels are joined as separate strings; pixel bytes that hold a zero are given with
// their length, since a plain literal would end at its first zero.
TEST(PageImageTest, ReadsGoodFiles) {
  struct Row {
    const char* name;
    std::string file;
    int32_t width, height, channels;
    // 16-bit samples stand high byte first. With maximum 1000, 01 F4 is 500, which gives 127.5 and
    // so 127; 03 E7 is 999, giving 254; 07 D0 is 2000, above the maximum, giving 255. With maximum
    // 256, 00 80 is 128, again 127.5 and so 127.
    std::vector<uint8_t> pixels;
  } rows[] = {
      {"grey 2 x 2", std::string("P5 2 2 255\n") + "\x01\x02\x03\x04", 2, 2, 1, {1, 2, 3, 4}},
      {"RGB 1 x 2", std::string("P6\n1 2\n255\n") + "\x0A\x14\x1E\x28\x32\x3C", 1, 2, 3, {10, 20, 30, 40, 50, 60}},
      {"comments between every token", std::string("P5#c\n# more\n2#w\n 1 # h\n255\n") + std::string("\xFF\x00", 2), 2, 1, 1,
       {255, 0}},
      // Maximum 3: 0,1,2,3 become 0,85,170,255; a sample above it counts as 3.
      {"maximum 3 is scaled", std::string("P5 5 1 3\n") + std::string("\x00\x01\x02\x03\x09", 5), 5, 1, 1, {0, 85, 170, 255, 255}},
      {"bytes after the image are ignored", std::string("P5 1 1 255\n") + "\x07" + "P5 1 1 255\n\x08", 1, 1, 1, {7}},
      {"the pixel data may start with white space", std::string("P5 2 1 255\n") + "\n\x20", 2, 1, 1, {10, 32}},
      // 16-bit: value x 255 / maximum rounded down, as ImageMagick takes a
      // 16-bit PNG to 8 bits (32895 is 127.996 of 255: 127, not 128).
      {"16-bit grey, maximum 65535",
       std::string("P5 6 1 65535\n") + std::string("\x00\x00\x01\x00\x01\x01\x80\x7F\x80\x80\xFF\xFF", 12), 6, 1, 1,
       {0, 0, 1, 127, 128, 255}},
      {"16-bit RGB, maximum 1000, a sample above it",
       std::string("P6 1 2 1000\n") + std::string("\x00\x00\x01\xF4\x03\xE8\x03\xE7\x07\xD0\x00\x04", 12), 1, 2, 3,
       {0, 127, 255, 254, 255, 1}},
      {"maximum 256 is 16-bit", std::string("P5 2 1 256\n") + std::string("\x01\x00\x00\x80", 4), 2, 1, 1, {255, 127}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PageImage image;
    std::string error;
    // A file that is refused ends the test here, because the size and pixels compared below would
    // mean nothing.
    ASSERT_TRUE(Read(row.file, image, &error)) << error;
    EXPECT_EQ(image.width, row.width);
    EXPECT_EQ(image.height, row.height);
    EXPECT_EQ(image.channels, row.channels);
    EXPECT_EQ(image.pixels, row.pixels);
  }
}

TEST(PageImageTest, RefusesBadFilesWithAReason) {
  struct Row {
    const char* name;
    std::string file;
    // The reason is compared whole, so its wording and its numbers are fixed here. The full sizes
    // are width x height x channels x bytes per sample: 8192 x 8192 x 3 is 201326592, and twice
    // that at 16 bits. In the last row the digits are in the file, but kMaxHeaderBytes spaces push
    // them past where the reader stops looking for a header.
    const char* reason;
  } rows[] = {
      {"empty", "", "not a binary PGM (P5) or PPM (P6) file"},
      {"one byte", "P", "not a binary PGM (P5) or PPM (P6) file"},
      {"ASCII PPM", "P3 1 1 255\n1 2 3", "not a binary PGM (P5) or PPM (P6) file"},
      {"PAM", "P7\nWIDTH 1\n", "not a binary PGM (P5) or PPM (P6) file"},
      {"header ends after the magic", "P6", "the header ends before the width"},
      {"header ends in a comment", "P6 # no end", "the header ends before the width"},
      {"header ends after the width", "P6 4 ", "the header ends before the height"},
      {"no maximum", "P6 4 4", "the header ends before the maximum sample value"},
      {"negative width", "P6 -4 4 255\n", "the width is not a decimal number"},
      {"letter in the height", "P6 4 4x 255\n", "the height is followed by a stray character"},
      {"zero width", "P5 0 4 255\n", "the image is empty"},
      {"zero height", "P5 4 0 255\n", "the image is empty"},
      {"width above the limit", "P5 8193 1 255\n", "the width is above 8192"},
      {"height that would overflow", "P5 1 99999999999999999999 255\n", "the height is above 8192"},
      {"zero maximum", "P5 1 1 0\n\x01", "the maximum sample value is 0"},
      {"16-bit pixels cut off", "P5 2 1 65535\n\x01\x02\x03", "the pixel data ends after 3 of 4 bytes"},
      {"16-bit, largest size, no pixels", "P6 8192 8192 65535\n", "the pixel data ends after 0 of 402653184 bytes"},
      {"maximum beyond 16 bits", "P5 1 1 65536\n", "the maximum sample value is above 65535"},
      {"no white space after the maximum", "P5 1 1 255", "no white space after the maximum sample value"},
      {"pixels cut off", "P6 2 2 255\nabcdefghijk", "the pixel data ends after 11 of 12 bytes"},
      {"no pixels", "P5 3 3 255\n", "the pixel data ends after 0 of 9 bytes"},
      {"largest size, no pixels", "P6 8192 8192 255\n", "the pixel data ends after 0 of 201326592 bytes"},
      {"header longer than any header", "P5 " + std::string(kMaxHeaderBytes, ' ') + "1 1 255\n\x01",
       "the header ends before the width"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PageImage image;
    // No row states a width of 99, so finding it afterwards shows that the refusal did not write
    // the width.
    image.width = 99;
    std::string error;
    EXPECT_FALSE(Read(row.file, image, &error));
    EXPECT_EQ(error, row.reason);
    EXPECT_EQ(image.width, 99) << "a refused file leaves the image as it was";
  }
}

TEST(PageImageTest, NullDataIsEmpty) {
  PageImage image;
  std::string error;
  // The length claims 100 bytes, so the pointer must be checked before the length is believed; the
  // reason is the one an empty file gets.
  EXPECT_FALSE(ReadPnm(nullptr, 100, image, &error));
  EXPECT_EQ(error, "not a binary PGM (P5) or PPM (P6) file");
}

// A file read band by band may be far wider than an image read whole: a
// poster's width at 360 dpi, up to the paper width's 16 bits; not past.
TEST(PnmFileTest, TakesPosterWidthsUpToTheLimit) {
  struct Row {
    const char* name;
    // The poster widths are inches x 360: 24 x 360 is 8640 and 48 x 360 is 17280, both above the
    // 8192 that ReadPnm stops at.
    int32_t width, height, channels;
    const char* reason;  // empty: the file opens
  } rows[] = {
      {"24-inch poster line pair, RGB", 8640, 2, 3, ""},
      {"48-inch page, RGB", 17280, 2, 3, ""},
      {"widest, grey", kMaxPageSide, 1, 1, ""},
      {"one wider", kMaxPageSide + 1, 1, 1, "the width is above 32767"},
      {"one longer", 1, kMaxPageSide + 1, 1, "the height is above 32767"},
  };
  // The rows share one path; opening it for writing empties it, so nothing of a longer earlier
  // file is left behind.
  const std::string path = ::testing::TempDir() + "pnm_file_test.pnm";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const size_t stride = static_cast<size_t>(row.width) * static_cast<size_t>(row.channels);
    std::vector<uint8_t> pixels(stride * static_cast<size_t>(row.height));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / stride);
    {
      // The stream lives in its own block so that it is flushed and closed before PnmFile opens
      // the path.
      std::ofstream out(path, std::ios::binary);
      out << (row.channels == 3 ? "P6\n" : "P5\n") << row.width << ' ' << row.height << "\n255\n";
      out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    }
    PnmFile file;
    std::string error;
    const bool opened = file.Open(path, &error);
    // For a file that opens, the reason is empty, so this also checks that success leaves the
    // error string untouched.
    EXPECT_EQ(error, row.reason);
    // A row with a reason is done here, and so is a file that failed to open, since no lines can
    // be asked of it.
    if (*row.reason != 0 || !opened) continue;
    EXPECT_EQ(file.width(), row.width);
    EXPECT_EQ(file.height(), row.height);
    std::vector<uint8_t> last(stride);
    // The last line is asked for first, without reading those before it, so its place in the file
    // must be worked out from the line number.
    ASSERT_TRUE(file.Lines(row.height - 1, 1, last.data(), &error)) << error;
    EXPECT_TRUE(std::equal(last.begin(), last.end(), pixels.end() - static_cast<std::ptrdiff_t>(stride)));
  }
  std::remove(path.c_str());
}

// A 16-bit file read band by band gives the samples ReadPnm gives it, from
// any line on; cut short, it is refused before a line is read.
TEST(PnmFileTest, ReadsSixteenBitFilesAsReadPnmDoes) {
  std::string file = "P6\n2 3\n65535\n";
  // Three lines of two RGB pixels make 18 samples, written high byte first. The last would be 17 x
  // 3855 + 128 = 65663, which does not fit 16 bits, so it is written as FF FF.
  for (int i = 0; i < 2 * 3 * 3; ++i) {
    const uint32_t value = static_cast<uint32_t>(i) * 3855 + 128;  // 128 to 65663, the last above the maximum
    file += static_cast<char>(value > 65535 ? 0xFF : value >> 8);
    file += static_cast<char>(value > 65535 ? 0xFF : value & 0xFF);
  }
  PageImage whole;
  std::string error;
  ASSERT_TRUE(Read(file, whole, &error)) << error;
  const std::string path = ::testing::TempDir() + "pnm_file_16_test.ppm";
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut short" : "whole");
    {
      std::ofstream out(path, std::ios::binary);
      // Dropping one byte leaves the header whole and 35 of the 36 pixel bytes.
      out.write(file.data(), static_cast<std::streamsize>(file.size() - (cut ? 1 : 0)));
    }
    PnmFile pnm;
    const bool opened = pnm.Open(path, &error);
    if (cut) {
      EXPECT_FALSE(opened);
      EXPECT_EQ(error, "the pixel data ends after 35 of 36 bytes");
      continue;
    }
    ASSERT_TRUE(opened) << error;
    // Two lines of two RGB pixels at one byte a sample: Lines hands out 8-bit samples, though the
    // file holds 16-bit ones.
    std::vector<uint8_t> lines(2 * 3 * 2);
    ASSERT_TRUE(pnm.Lines(1, 2, lines.data(), &error)) << error;
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), whole.pixels.begin() + 6));
  }
  // These check the reference itself: 128 x 255 / 65535 is 0.498, rounded down to 0, and the last
  // sample is the maximum, 255.
  EXPECT_EQ(whole.pixels.front(), 0);
  EXPECT_EQ(whole.pixels.back(), 255);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace render_page

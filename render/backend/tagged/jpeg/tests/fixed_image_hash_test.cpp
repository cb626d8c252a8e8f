// Fixed images and the hash of the stream each must give. The same table is
// checked by the native build and by the Windows build under wine: both
// builds compute the same single-precision arithmetic (no contraction, no
// fast-math), so both must give these bytes exactly.
#include <gtest/gtest.h>

#include "render/backend/tagged/jpeg/tests/stream_driver.h"
#include "render/backend/tagged/jpeg/tests/test_images.h"

namespace chromel::jpeg_test {
namespace {

struct FixedCase {
  const char* name;
  Image image;
  JpegParams params;
  size_t size;
  const char* hash;
};

TEST(FixedImageHashes, NativeAndWindowsBuildsGiveTheseBytes) {
  const FixedCase cases[] = {
      {"photo colour B,G,R 203 x 37", PhotoLike(203, 37, 3, 1), BandWriterParamsFor(3), 11184, "6742ac100a9f3fa3"},
      {"photo colour R,G,B,x 203 x 37", PhotoLike(203, 37, 4, 2), BandWriterParamsFor(4), 11072, "1a8911b7c842e00f"},
      {"photo grey 203 x 37", PhotoLike(203, 37, 1, 3), BandWriterParamsFor(1), 5856, "2060a599edb94c14"},
      {"noise colour 64 x 16", Noise(64, 16, 4, 4), BandWriterParamsFor(4), 6896, "646014bd4f6c183f"},
      {"noise grey 64 x 16", Noise(64, 16, 1, 5), BandWriterParamsFor(1), 3056, "db14a58f8f4205a8"},
      {"photo colour, quality 3, table set 0", PhotoLike(77, 19, 3, 6), {1, 0, 0, 0, 2, 3, 1, 1, 0, 16}, 4224,
       "b7ee9fc5f97d0144"},
      {"photo colour, alternative tables", PhotoLike(77, 19, 3, 7), {1, 0, 0, 1, 2, 1, 1, 1, 1, 16}, 8416,
       "a22e80a71e6c44c7"},
      {"photo colour, 8-bit", PhotoLike(77, 19, 4, 8), {0, 2, 0, 1, 2, 1, 0, 1, 0, 16}, 5328, "cc8e1f17707c41c5"},
      {"photo colour 1440 blocks", PhotoLike(320, 36, 3, 9), BandWriterParamsFor(3), 14848, "1eb03d447a0b0bd0"},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const EncodedImage e = Encode(c.image, c.params);
    EXPECT_EQ(e.stream.size(), c.size);
    EXPECT_EQ(StreamHash(e.stream), c.hash);
  }
}

}  // namespace
}  // namespace chromel::jpeg_test

// The conversion products are built on first use. This program's first use
// happens on several threads at once: each must see the finished tables and
// encode exactly as an image encoded afterwards on one thread. (A program of
// its own, so that no earlier test has built the tables already.)
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "render/backend/tagged/jpeg/colour_products.h"
#include "render/backend/tagged/jpeg/tests/stream_driver.h"
#include "render/backend/tagged/jpeg/tests/test_images.h"

namespace chromel::jpeg_test {
namespace {

TEST(ColourProductsFirstUse, ConcurrentImagesEncodeAsOneAlone) {
  const Image image = PhotoLike(96, 16, 4, 11);
  const JpegParams params = BandWriterParamsFor(4);
  std::vector<std::vector<uint8_t>> results(4);
  std::vector<const ColourProducts*> tables(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&, i] {
      results[i] = Encode(image, params).stream;
      tables[i] = &SharedColourProducts();
    });
  }
  for (std::thread& t : threads) t.join();
  const std::vector<uint8_t> alone = Encode(image, params).stream;
  for (size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tables[i], &SharedColourProducts());
    EXPECT_EQ(results[i], alone);
  }
}

}  // namespace
}  // namespace chromel::jpeg_test

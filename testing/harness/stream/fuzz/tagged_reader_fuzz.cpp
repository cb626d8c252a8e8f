// Any bytes through the tagged reader: commands, images and frame headers
// are read only inside the bytes given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/harness/stream/tagged_page.h"
#include "testing/harness/stream/tagged_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<stream::TaggedItem> items;
  std::string error;
  stream::SplitTagged(data, size, items, &error);
  std::vector<stream::TaggedImage> images;
  stream::CollectImages(items, images, &error);
  for (const stream::TaggedImage& image : images) stream::JpegComponents(image.jpeg);
  stream::JpegComponents(std::vector<uint8_t>(data, data + size));
  stream::TaggedListing(items);
  return 0;
}

// tagged_dump <stream file> <output folder>
// Shows what a tagged-path job sent: the commands one per line
// (listing.txt), each image's JPEG stream (image-NNN.jpg) and, where
// /usr/bin/jpeg is installed, each image decoded (image-NNN.pgm or .ppm) and
// every page put back together from its images (page-N.pgm or .ppm; a
// continuous job is one page). The stream may be framed in packets or not.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/harness/stream/packet_stream.h"
#include "testing/harness/stream/reference_jpeg_decoder.h"
#include "testing/harness/stream/tagged_page.h"
#include "testing/harness/stream/tagged_reader.h"

namespace {

std::string Numbered(const std::string& folder, const char* stem, size_t n, const char* extension) {
  char name[64];
  std::snprintf(name, sizeof(name), "%s-%03zu.%s", stem, n, extension);
  return folder + "/" + name;
}

// The items of each page: a page starts at its "make".
std::vector<std::vector<stream::TaggedItem>> Pages(const std::vector<stream::TaggedItem>& items) {
  std::vector<std::vector<stream::TaggedItem>> pages(1);
  for (const stream::TaggedItem& item : items) {
    if (item.kind == stream::TaggedItem::Kind::kCommand && item.command.name == "make" && !pages.back().empty()) {
      pages.emplace_back();
    }
    pages.back().push_back(item);
  }
  return pages;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tagged_dump <stream file> <output folder>\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::string folder = argv[2];

  std::vector<uint8_t> payload = bytes;
  stream::PacketStream packets;
  if (stream::ReadPacketStream(bytes.data(), bytes.size(), packets)) payload = packets.Payload();

  std::vector<stream::TaggedItem> items;
  std::string error;
  const bool split = stream::SplitTagged(payload.data(), payload.size(), items, &error);
  {
    std::ofstream listing(folder + "/listing.txt");
    listing << stream::TaggedListing(items);
    if (!split) listing << "ERROR " << error << "\n";
  }
  if (!split) {
    std::fprintf(stderr, "tagged_dump: %s\n", error.c_str());
    return 1;
  }

  size_t imageNumber = 0;
  size_t pageNumber = 0;
  bool ok = true;
  for (const auto& pageItems : Pages(items)) {
    std::vector<stream::TaggedImage> images;
    if (!stream::CollectImages(pageItems, images, &error)) {
      std::fprintf(stderr, "tagged_dump: %s\n", error.c_str());
      return 1;
    }
    if (images.empty()) continue;
    ++pageNumber;
    const int32_t channels = stream::JpegComponents(images.front().jpeg) == 3 ? 3 : 1;
    stream::Raster page = stream::BlankPageFor(images, channels);
    for (const stream::TaggedImage& image : images) {
      ++imageNumber;
      std::ofstream(Numbered(folder, "image", imageNumber, "jpg"), std::ios::binary)
          .write(reinterpret_cast<const char*>(image.jpeg.data()), static_cast<std::streamsize>(image.jpeg.size()));
      if (!stream::ReferenceJpegDecoderAvailable()) continue;
      stream::Raster decoded;
      if (!stream::DecodeReferenceJpeg(image.jpeg, decoded, &error) || !stream::PasteImage(page, image, decoded, &error)) {
        std::fprintf(stderr, "tagged_dump: image %zu: %s\n", imageNumber, error.c_str());
        ok = false;
        continue;
      }
      stream::WritePnm(Numbered(folder, "image", imageNumber, decoded.channels == 3 ? "ppm" : "pgm"), decoded);
    }
    if (stream::ReferenceJpegDecoderAvailable()) {
      stream::WritePnm(Numbered(folder, "page", pageNumber, channels == 3 ? "ppm" : "pgm"), page);
    }
  }
  std::printf("%zu pages, %zu images, %zu payload bytes\n", pageNumber, imageNumber, payload.size());
  return ok ? 0 : 1;
}

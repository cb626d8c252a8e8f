// A binary PGM or PPM file read a band of lines at a time: the header is
// checked as ReadPnm checks it (but a page may be up to kMaxPageSide pixels
// each way), and the file must hold every pixel byte the header asks for
// before the first line is read. Lines come as 8-bit samples, 16-bit files
// brought to 8 bits as ReadPnm brings them.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tools/render_page/line_source.h"
#include "tools/render_page/page_image.h"

namespace render_page {

class PnmFile final : public LineSource {
 public:
  // `path` in UTF-8. False with a reason: the file cannot be opened or
  // read, its header is bad, or its pixel data is shorter than the header
  // says.
  bool Open(const std::string& path, std::string* error);

  const PnmHeader& header() const { return header_; }
  int32_t width() const override { return header_.width; }
  int32_t height() const override { return header_.height; }
  int32_t channels() const override { return header_.channels; }
  bool Lines(int32_t top, int32_t count, uint8_t* out, std::string* error) override;

 private:
  std::ifstream in_;
  PnmHeader header_;
  std::vector<uint8_t> wide_;  // a band of 16-bit samples as the file holds them
};

}  // namespace render_page

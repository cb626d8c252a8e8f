// A command writer over a recording output, for golden byte tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/backend/raster/raster_command_writer.h"
#include "testing/harness/stream/hex.h"
#include "testing/harness/chromel/plain_job.h"
#include "render/backend/output/output_buffer.h"

namespace chromel::testing {

struct Recording {
  std::vector<uint8_t> stream;  // every byte the callback received
  int calls = 0;
};

inline int32_t CHROMEL_WINAPI RecordBytes(void* context, const void* bytes, uint32_t length) {
  auto* r = static_cast<Recording*>(context);
  const auto* p = static_cast<const uint8_t*>(bytes);
  r->stream.insert(r->stream.end(), p, p + length);
  ++r->calls;
  return 1;
}

class WriterHarness {
 public:
  JobDesc desc = PlainDesc();
  PrintModeValues mode = PlainMode();
  Recording recording;
  // The caller's optional values; absent until Option sets one.
  bool withOptions = false;
  JobOptDesc options{};

  // Makes the optional value of presence bit `bit` (1 to 10) present.
  void Option(int bit, uint16_t value) {
    withOptions = true;
    options.version = 3;
    options.presence |= 1u << bit;
    uint16_t* fields[11] = {nullptr,        &options.value1, &options.value2, &options.value3,
                            &options.value4, nullptr,         &options.value6, &options.value7,
                            &options.value8, &options.value9, &options.value10};
    *fields[bit] = value;
  }

  // Builds the writer (and a fresh output) from the current desc and mode.
  RasterCommandWriter& Writer(bool framing = false) {
    writer_.reset();
    output_ = std::make_unique<OutputBuffer>(framing, &RecordBytes, &recording);
    writer_ = std::make_unique<RasterCommandWriter>(desc, mode, JobOptions(withOptions ? &options : nullptr),
                                                    *output_);
    return *writer_;
  }
  OutputBuffer& output() { return *output_; }

  // Everything written so far, the queued bytes included.
  std::string Hex() {
    output_->Flush();
    return ToHex(recording.stream);
  }

 private:
  std::unique_ptr<OutputBuffer> output_;
  std::unique_ptr<RasterCommandWriter> writer_;
};

}  // namespace chromel::testing

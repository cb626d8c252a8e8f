// Shared pieces of the tagged-path tests: readable hex, a plain tagged job
// description and print-mode values that select nothing, and an output over
// a recording callback whose stream can be unframed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testing/harness/stream/hex.h"
#include "testing/harness/chromel/plain_job.h"
#include "render/backend/output/output_buffer.h"
#include "render/backend/records/job_records.h"
#include "render/backend/settings/job_options.h"
#include "render/backend/settings/print_mode_values.h"
#include "testing/harness/caller/record_image.h"
#include "testing/harness/caller/write_recorder.h"
#include "testing/harness/stream/packet_stream.h"

namespace chromel::tagged_test {

// Readable hex, as the command writers' tests write it.
using chromel::testing::Hex;
using chromel::testing::ToHex;

constexpr uint32_t kFlags2Required = 1u << 31;
constexpr uint32_t kFlags1Tagged = 1u << 11;

// A tagged job of 360 dpi images printed at 720 dpi.
inline JobDesc TaggedDesc() {
  JobDesc d = caller::HalfResolutionJobDesc(700, 900);
  d.colourType = 2;
  d.wideImageWidth = 700;
  d.wideImageLength = 900;
  d.flags1 = kFlags1Tagged;
  return d;
}

// Every mode word 0: no optional command is chosen.
inline PrintModeValues QuietValues() { return chromel::testing::PlainMode(); }

// An output over a recording callback.
struct RecordedOutput {
  explicit RecordedOutput(bool framing) : output(framing, recorder.proc(), recorder.context()) {}
  caller::WriteRecorder recorder;
  OutputBuffer output;

  // Everything sent so far (queued bytes are flushed first).
  std::vector<uint8_t> Sent() {
    output.Flush();
    return recorder.Accepted();
  }
  // The sent stream read back as packets; fails the test when it is not a
  // well-formed framed stream.
  stream::PacketStream Unframed() {
    stream::PacketStream packets;
    std::string error;
    const std::vector<uint8_t> bytes = Sent();
    if (!stream::ReadPacketStream(bytes.data(), bytes.size(), packets, &error)) packets.items.clear();
    lastError = error;
    return packets;
  }
  std::string lastError;
};

}  // namespace chromel::tagged_test

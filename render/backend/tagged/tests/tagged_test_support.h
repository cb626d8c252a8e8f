// Shared pieces of the tagged-path tests: readable hex, a plain tagged job
// description and print-mode values that select nothing, and an output over
// a recording callback whose stream can be unframed.
#pragma once

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/backend/output/output_buffer.h"
#include "render/backend/records/job_records.h"
#include "render/backend/settings/job_options.h"
#include "render/backend/settings/print_mode_values.h"
#include "testing/harness/caller/write_recorder.h"
#include "testing/harness/stream/packet_stream.h"

namespace chromel::tagged_test {

// Pairs of hex digits; anything else separates them.
inline std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> out;
  int high = -1;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) continue;
    const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ' ';
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

constexpr uint32_t kFlags2Required = 1u << 31;
constexpr uint32_t kFlags1Tagged = 1u << 11;

// A tagged job of 360 dpi images printed at 720 dpi.
inline JobDesc TaggedDesc() {
  JobDesc d{};
  d.version = 11;
  d.colourType = 2;
  d.colourMode = 1;
  d.imageResX = 360;
  d.imageResY = 360;
  d.outputResX = 720;
  d.outputResY = 720;
  d.paperWidth = 800;
  d.paperLength = 1000;
  d.imageWidth = 700;
  d.imageLength = 900;
  d.wideImageWidth = 700;
  d.wideImageLength = 900;
  d.bitsPerDot = 2;
  d.copies = 1;
  d.flags1 = kFlags1Tagged;
  d.flags2 = kFlags2Required;
  return d;
}

// Every mode word 0: no optional command is chosen.
inline PrintModeValues QuietValues() {
  PrintModeValues v;
  v.modeWord1 = 0;
  v.modeWord2 = 0;
  v.modeWord3 = 0;
  return v;
}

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

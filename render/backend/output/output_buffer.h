// The one way out for a job's bytes: a fixed 32767-byte block in front of
// the caller's write callback. With packet framing on, the stream is cut
// into packets that start with a little-endian u16 word:
//   0x8000 + n   the last packet of a flushed group, n payload bytes follow;
//   0x7FFD       a full packet (32765 payload bytes), more of the group follows;
//   0            a marker packet, one u16 marker code follows.
// Without framing the callback sees the payload bytes only.
#pragma once

#include <cstdint>

#include "render/backend/output/global_block.h"
#include "render/backend/records/job_records.h"

namespace chromel {

// Marker codes: each pair brackets one group of commands.
enum class OutputMarker : uint16_t {
  kJobEndBegin = 1,
  kJobEndEnd = 2,
  kPageEndBegin = 3,
  kPageEndEnd = 4,
  kJobStartBegin = 9,
  kJobStartEnd = 10,
  kPageStartBegin = 13,
  kPageStartEnd = 14,
};

class OutputBuffer {
 public:
  static constexpr uint32_t kBlockSize = 0x7FFF;
  static constexpr uint16_t kLastPacketBit = 0x8000;

  // Throws "Memory Allocation Exception" when the block cannot be had and
  // "Illegal Parameter Exception" for a null callback.
  OutputBuffer(bool framing, JobWriteProc proc, void* context);
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  // Frees the block; bytes still queued are dropped.
  virtual ~OutputBuffer() = default;

  // Queues bytes; a block that overflows is sent, and whole packets of a long
  // append go to the callback straight from `bytes`. Throws "Spooler
  // Exception" when the callback fails.
  void Append(const void* bytes, uint32_t length);
  // Sends what the block holds as the last packet of a group; nothing when
  // it is empty. On a callback failure the queued bytes stay queued.
  void Flush();
  // Flush, then (framing on only) the marker packet in one callback call.
  void FlushWithMarker(OutputMarker marker);

  bool framing() const { return framing_; }
  uint32_t count() const { return count_; }
  uint32_t capacity() const { return capacity_; }

 private:
  void Send(const void* bytes, uint32_t length);
  void WritePrefix(uint16_t word);
  uint8_t* payload() const;

  JobWriteProc proc_;
  void* context_;
  uint32_t count_ = 0;
  bool framing_;
  uint32_t prefixSize_;
  uint32_t capacity_;
  GlobalBlock block_;
};

}  // namespace chromel

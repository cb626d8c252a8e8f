/*
 * Collects appended bytes in one fixed block and hands them to the write callback in pieces of at
 * most kBlockSize bytes. With framing, each packet starts with a two-byte little-endian length
 * word. Flush sends what is still held and marks it as the last packet. The callback must be done
 * with the bytes when it returns, because the block is reused.
 */
#include "render/backend/output/output_buffer.h"

#include <cstring>

#include "common/byte_reader.h"
#include "render/backend/core/job_error.h"

namespace chromel {

OutputBuffer::OutputBuffer(bool framing, JobWriteProc proc, void* context)
    : proc_(proc),
      context_(context),
      framing_(framing),
      prefixSize_(framing ? 2u : 0u),
      capacity_(kBlockSize - (framing ? 2u : 0u)) {
  if (!proc_) ThrowText(kIllegalParameterException);
  block_ = GlobalBlock(kBlockSize);
  if (!block_) ThrowText(kMemoryAllocationException);
}

uint8_t* OutputBuffer::payload() const { return static_cast<uint8_t*>(block_.get()) + prefixSize_; }

void OutputBuffer::Send(const void* bytes, uint32_t length) {
  if (proc_(context_, bytes, length) == 0) ThrowText(kSpoolerException);
}

void OutputBuffer::WritePrefix(uint16_t word) {
  common::StoreU16LE(static_cast<uint8_t*>(block_.get()), word);
}

void OutputBuffer::Append(const void* bytes, uint32_t length) {
  const auto* from = static_cast<const uint8_t*>(bytes);
  // An exact fit stays in the block unsent, so that Flush can still mark it as the last packet.
  if (length <= capacity_ - count_) {
    if (length) std::memcpy(payload() + count_, from, length);
    count_ += length;
    return;
  }
  // Fill the block and send it whole.
  const uint32_t head = capacity_ - count_;
  std::memcpy(payload() + count_, from, head);
  if (framing_) WritePrefix(static_cast<uint16_t>(capacity_));
  Send(block_.get(), kBlockSize);
  // The block has left: a later Flush must not send its bytes again.
  count_ = 0;
  from += head;
  // At least one byte remains here, and the loop keeps it so: appending twice the capacity to an
  // empty block sends one packet and holds the second.
  uint32_t rest = length - head;
  // Whole packets go straight from the caller's bytes.
  while (rest > capacity_) {
    if (framing_) {
      uint8_t prefix[2];
      common::StoreU16LE(prefix, static_cast<uint16_t>(capacity_));
      Send(prefix, sizeof(prefix));
    }
    Send(from, capacity_);
    from += capacity_;
    rest -= capacity_;
  }
  if (rest) std::memcpy(payload(), from, rest);
  count_ = rest;
}

void OutputBuffer::Flush() {
  if (count_ == 0) return;
  if (framing_) WritePrefix(static_cast<uint16_t>(kLastPacketBit + count_));
  Send(block_.get(), prefixSize_ + count_);
  // Cleared only after Send, so a failed write leaves the bytes held.
  count_ = 0;
}

void OutputBuffer::FlushWithMarker(OutputMarker marker) {
  Flush();
  if (!framing_) return;
  // A length word of zero, then the marker word.
  uint8_t packet[4] = {0, 0, 0, 0};
  common::StoreU16LE(packet + 2, static_cast<uint16_t>(marker));
  Send(packet, sizeof(packet));
}

}  // namespace chromel

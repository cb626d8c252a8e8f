// One command exchange as the command channel queues it: the command bytes,
// the reply bytes (absent when nothing came) and the send result (the
// reply length, or the negative result of the exchange). Both byte copies
// carry one spare zero byte after their length, so a reply read as text
// always ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pellark {

class DuoCommandRecord {
 public:
  DuoCommandRecord() = default;
  DuoCommandRecord(const uint8_t* command, size_t length) { SetCommand(command, length); }

  void SetCommand(const uint8_t* bytes, size_t length) { Assign(command_, bytes, length); }
  void SetReply(const uint8_t* bytes, size_t length) { Assign(reply_, bytes, length); }

  const uint8_t* Command() const { return command_.empty() ? nullptr : command_.data(); }
  size_t CommandLength() const { return command_.empty() ? 0 : command_.size() - 1; }
  // Null when there is no reply.
  const uint8_t* Reply() const { return reply_.empty() ? nullptr : reply_.data(); }
  size_t ReplyLength() const { return reply_.empty() ? 0 : reply_.size() - 1; }
  // The reply as text (ends at its length); empty without a reply.
  const char* ReplyText() const { return reply_.empty() ? "" : reinterpret_cast<const char*>(reply_.data()); }

  int32_t sendResult = 0;
  uint64_t sequence = 0;  // order of queueing, unique per channel

 private:
  static void Assign(std::vector<uint8_t>& to, const uint8_t* bytes, size_t length) {
    to.clear();
    if (!bytes || length == 0) return;
    to.assign(bytes, bytes + length);
    to.push_back(0);
  }
  std::vector<uint8_t> command_;
  std::vector<uint8_t> reply_;
};

}  // namespace pellark

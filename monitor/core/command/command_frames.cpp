/*
 * Builds the raw command frames, either from constants or, for "ii" and "rj", from checked
 * arguments. The builders that can refuse empty `out` first, so an old frame is not sent by
 * mistake.
 */
#include "monitor/core/command/command_frames.h"

#include <algorithm>

#include "monitor/core/protocol/snmp_request.h"

namespace pellark {

FrameBytes StFrame() { return {0x73, 0x74, 0x01, 0x00, 0x01}; }
FrameBytes PeFrame() { return {0x70, 0x65, 0x01, 0x00, 0x01}; }
FrameBytes PjFrame() { return {0x70, 0x6A, 0x01, 0x00, 0x01}; }
FrameBytes RsFrame() { return {0x72, 0x73, 0x01, 0x00, 0x01}; }
FrameBytes ExFrame() { return {0x65, 0x78, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x19, 0x00}; }

bool InkInfoFrame(int kind, int slotIndex, FrameBytes& out) {
  out.clear();
  if (kind == 1) {
    out = {0x69, 0x69, 0x02, 0x00, 0x01, 0x00};
  } else if (kind == 2) {
    out = {0x69, 0x69, 0x01, 0x00, 0x01};
  } else if (kind >= 4 && kind <= 9 && slotIndex >= 0 && slotIndex < kind) {
    // The printer's slot number starts at 1: kind 6 accepts indexes 0 to 5 and sends 1 to 6.
    out = {0x69, 0x69, 0x02, 0x00, 0x01, static_cast<uint8_t>(slotIndex + 1)};
  } else {
    return false;
  }
  return true;
}

size_t RjNameLength(size_t nameLength, size_t nameBytes) { return std::min(nameLength, nameBytes); }

bool LocalRjFrame(uint32_t jobId, uint8_t nameType, const uint8_t* name, size_t nameLength, FrameBytes& out) {
  out.clear();
  constexpr size_t kRjFixedBytes = 10;
  // The name may have 256 - 10 = 246 bytes. The parameter length is then at most 252, which fits
  // its low byte.
  if (nameLength > kFrameBufferBytes - kRjFixedBytes) return false;
  return BuildRjFrame(jobId, nameType, name, nameLength, out);
}

}  // namespace pellark

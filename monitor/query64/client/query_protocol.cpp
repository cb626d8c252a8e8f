/*
 * Answers printer queries by running a query program through an Exchange and reading the values it
 * leaves there. An information call first compares those values with the PendingCall; on a match
 * it uses the reply without another run, then clears both. Otherwise Fresh clears, writes the
 * request and runs the program, and Remember records the reply for a following call. The caller
 * owns the PendingCall and must pass the same one each time. The status query instead drops any
 * pending reply and ends by deleting everything.
 */
#include "monitor/query64/client/query_protocol.h"

#include <cstring>

namespace ferrox {
namespace {

using pellark::InkStatusExRequest;
using pellark::InkStatusRequest;
using pellark::kResultBufferTooSmall;
using pellark::kResultException;
using pellark::kResultLevelUnsupported;

// Characters of the name up to its first zero (or all of it).
size_t NameChars(const std::vector<uint8_t>& data) {
  // Both bytes of a pair must lie inside the data, so an odd last byte is not counted. Bytes 41 00
  // 42 00 00 00 give 2.
  size_t chars = 0;
  while (chars * 2 + 1 < data.size() && (data[chars * 2] | data[chars * 2 + 1]) != 0) ++chars;
  return chars;
}

bool IsPending(const PendingCall& pending, const std::u16string& printer, int function, uint32_t parameter,
               const PicReply& reply) {
  // The length is worked out again from the reply just read, so values whose size changed since
  // Remember no longer match.
  return pending.valid && pending.printer == printer && pending.function == function &&
         pending.parameter == parameter && reply.picNo == static_cast<uint32_t>(function) &&
         pending.dataLength == ReplyDataLength(function, reply);
}

// Present data of the reply, as the pending rule asks of each function.
bool HasPendingData(int function, const PicReply& reply) {
  switch (function) {
    case kPicInkStatus: return !reply.data.empty() && !reply.icData.empty() && !reply.tankData.empty();
    case kPicInkStatusEx: return !reply.data.empty() && !reply.icData.empty();
    // This answer is carried in the monitor and timer fields, so empty data does not rule it out.
    case kPicMonitorTimer: return true;
    default: return !reply.data.empty();
  }
}

void Remember(PendingCall& pending, const std::u16string& printer, int function, uint32_t parameter,
              const PicReply& reply) {
  pending.valid = true;
  pending.printer = printer;
  pending.function = function;
  pending.parameter = parameter;
  pending.dataLength = ReplyDataLength(function, reply);
}

// Copies `bytes` into the caller's buffer of `size` bytes; false (nothing
// copied) when the buffer is missing or too small for a non-empty value.
bool CopyInto(void* buffer, uint32_t size, const std::vector<uint8_t>& bytes) {
  // An empty value succeeds even without a buffer, because there is nothing to copy.
  if (bytes.empty()) return true;
  if (!buffer || size < bytes.size()) return false;
  std::memcpy(buffer, bytes.data(), bytes.size());
  return true;
}

// Reads the low byte first: 78 56 34 12 gives 0x12345678. The vector must hold at least four
// bytes.
uint32_t Le32(const std::vector<uint8_t>& b) {
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
}

// Hands the reply's data to the caller's buffer (the caller's size was
// already found large enough); the result, or -57 when a record's own buffer
// is too small.
int32_t HandOver(int function, const PicReply& reply, void* data, int32_t result) {
  // Without a buffer the caller still gets the result, and nothing is written.
  if (!data) return result;
  switch (function) {
    case kPicRkvSpec:
    case kPicStaticInkInfo:
      if (!reply.data.empty()) std::memcpy(data, reply.data.data(), reply.data.size());
      return result;
    case kPicInkStatus: {
      auto* request = static_cast<InkStatusRequest*>(data);
      // Both rooms must be read before the size fields are overwritten with the reply's sizes;
      // otherwise the copies would be checked against the reply instead of the caller's buffers.
      const uint32_t icRoom = request->dwIcStatusSize;
      const uint32_t tankRoom = request->dwMainteTankStatusSize;
      if (reply.data.size() >= kInkStatusHeaderBytes) {
        request->bChipDataValid = reply.data[0];
        std::memcpy(request->byReserved, reply.data.data() + 16, sizeof(request->byReserved));
      }
      // The real sizes are reported even when a copy fails, so the caller learns what to allocate:
      // with room 8 and 12 bytes of data, the field becomes 12 and nothing is copied.
      request->dwIcStatusSize = static_cast<uint32_t>(reply.icData.size());
      request->dwMainteTankStatusSize = static_cast<uint32_t>(reply.tankData.size());
      // Both copies run before their outcomes are combined, so a short first buffer does not keep
      // the second from being filled.
      bool ic = CopyInto(request->lpIcStatus, icRoom, reply.icData);
      bool tank = CopyInto(request->lpMainteTankStatus, tankRoom, reply.tankData);
      return (ic && tank) ? result : kResultBufferTooSmall;
    }
    case kPicInkStatusEx: {
      auto* request = static_cast<InkStatusExRequest*>(data);
      const uint32_t icRoom = request->dwIcStatusExSize;
      if (reply.data.size() >= kInkStatusExHeaderBytes) request->dwStatus = Le32(reply.data);
      request->dwIcStatusExSize = static_cast<uint32_t>(reply.icData.size());
      return CopyInto(request->lpIcStatusEx, icRoom, reply.icData) ? result : kResultBufferTooSmall;
    }
    default:
      return result;
  }
}

// Clears what a fresh query must not find, writes the request and runs the
// program; false when no answer came.
bool Fresh(Exchange& exchange, PendingCall& pending, int function, uint32_t parameter, PicReply& reply) {
  QueryRequest request;
  request.function = function;
  request.parameter = parameter;
  // Forgotten before the run: if the program fails or overruns its wait, the record stays invalid
  // and a late answer cannot match on the next call.
  pending = PendingCall();
  exchange.DeleteInfoValues();
  exchange.WriteRequest(request);
  if (!exchange.Run(request)) return false;
  return exchange.ReadPic(request.function, reply);
}

}  // namespace

uint32_t ReplyDataLength(int function, const PicReply& reply) {
  switch (function) {
    case kPicInkStatus: return reply.data.empty() ? 0 : static_cast<uint32_t>(sizeof(InkStatusRequest));
    case kPicInkStatusEx: return reply.data.empty() ? 0 : static_cast<uint32_t>(sizeof(InkStatusExRequest));
    // Two characters give 3 with the terminator; a non-empty value that starts with a zero
    // character gives 1, and an empty one 0.
    case kPicInkName: return reply.data.empty() ? 0 : static_cast<uint32_t>(NameChars(reply.data) + 1);
    default: return static_cast<uint32_t>(reply.data.size());
  }
}

int32_t RunInfoQuery(Exchange& exchange, PendingCall& pending, const std::u16string& printer, int function,
                     uint32_t level, uint32_t* supportLevel, void* data, uint32_t* dataBytes) {
  PicReply reply;
  // ReadPic has to come first, since the other two tests look at the reply it fills.
  if (exchange.ReadPic(function, reply) && HasPendingData(function, reply) &&
      IsPending(pending, printer, function, level, reply)) {
    int32_t result = reply.result;
    if (supportLevel) *supportLevel = reply.supportLevel;
    const uint32_t length = ReplyDataLength(function, reply);
    if (dataBytes && *dataBytes == length) result = HandOver(function, reply, data, result);
    exchange.DeleteInfoValues();
    pending = PendingCall();
    return result;
  }

  if (!Fresh(exchange, pending, function, level, reply)) return kResultException;
  // Has to follow Fresh, which resets the record. The values stay in the exchange, where the next
  // call can find them.
  Remember(pending, printer, function, level, reply);
  int32_t result = reply.result;
  if (supportLevel) *supportLevel = reply.supportLevel;
  if (dataBytes) {
    const uint32_t length = ReplyDataLength(function, reply);
    // With 40 bytes of function 1 data and a caller's size of 0, this returns the too-small result
    // and sets the size to 40; repeating the call with 40 takes the kept reply.
    if (*dataBytes < length) {
      result = kResultBufferTooSmall;
    } else {
      result = HandOver(function, reply, data, result);
    }
    // Tests the program's own result, not the local one, which may by now say the buffer is too
    // small. An unsupported level leaves the caller's size unchanged.
    if (reply.result != kResultLevelUnsupported) *dataBytes = length;
  }
  return result;
}

int32_t RunMonitorTimerQuery(Exchange& exchange, PendingCall& pending, const std::u16string& printer,
                             uint32_t* monitor, uint32_t* timer) {
  PicReply reply;
  // This query has no level or colour code, so 0 stands as the parameter both here and in
  // Remember.
  bool answered = exchange.ReadPic(kPicMonitorTimer, reply) && IsPending(pending, printer, kPicMonitorTimer, 0, reply);
  if (answered) {
    exchange.DeleteInfoValues();
    pending = PendingCall();
  } else {
    if (!Fresh(exchange, pending, kPicMonitorTimer, 0, reply)) return kResultException;
    Remember(pending, printer, kPicMonitorTimer, 0, reply);
  }
  if (monitor) *monitor = reply.monitor;
  if (timer) *timer = reply.timer;
  return reply.result;
}

int32_t RunInkNameQuery(Exchange& exchange, PendingCall& pending, const std::u16string& printer, uint32_t colorCode,
                        char16_t* name, uint32_t* nameChars) {
  PicReply reply;
  bool wasPending = exchange.ReadPic(kPicInkName, reply) && reply.resultColorCode == colorCode &&
                    HasPendingData(kPicInkName, reply) && IsPending(pending, printer, kPicInkName, colorCode, reply);
  if (!wasPending) {
    if (!Fresh(exchange, pending, kPicInkName, colorCode, reply)) return kResultException;
    Remember(pending, printer, kPicInkName, colorCode, reply);
  }
  int32_t result = reply.result;
  // Counts characters, not bytes, with the terminator included.
  const uint32_t needed = ReplyDataLength(kPicInkName, reply);
  if (nameChars && *nameChars < needed) {
    *nameChars = needed;
    result = kResultBufferTooSmall;
  } else if (nameChars) {
    // Without a size nothing is copied: the buffer's room is unknown.
    if (result != kResultLevelUnsupported) *nameChars = needed;
    // Here the caller's room is at least `needed`. With needed 3, the loop fills name[0] and
    // name[1], and the terminator goes to name[2].
    if (name && needed > 0) {
      const size_t chars = needed - 1;
      for (size_t i = 0; i < chars; ++i) {
        // Joins two bytes, low one first; NameChars counted only complete pairs, so the second
        // index stays inside the data.
        name[i] = static_cast<char16_t>(reply.data[i * 2] | (reply.data[i * 2 + 1] << 8));
      }
      name[chars] = 0;
    }
  }
  // Cleared only after the copy, and only for a kept reply; a fresh one remains for the call that
  // follows a size request.
  if (wasPending) {
    exchange.DeleteInfoValues();
    pending = PendingCall();
  }
  return result;
}

int32_t RunStatusQuery(Exchange& exchange, PendingCall& pending, uint32_t level, ReplyAllocator allocate,
                       uint8_t** reply, uint8_t* genuine) {
  // The status read removes the printer's whole key at its end, any pending
  // information reply with it.
  pending = PendingCall();
  QueryRequest request;
  request.function = kPicNone;
  request.statusLevel = level;
  // Old status values go before the run, so that an earlier answer cannot be read as this one.
  exchange.DeleteStatusValues();
  StatusReply status;
  // Stays 0 when the program gives no answer, the status cannot be read or the block cannot be
  // allocated.
  int32_t result = 0;
  if (exchange.Run(request)) {
    if (exchange.ReadStatus(status)) {
      uint8_t* block = nullptr;
      if (status.length > 0) {
        // The extra byte holds a closing zero: length 5 takes 6 bytes, with block[5] set to 0. The
        // copy relies on the status data being exactly `length` bytes long.
        block = allocate(static_cast<size_t>(status.length) + 1);
        if (block) {
          std::memcpy(block, status.data.data(), status.data.size());
          block[status.length] = 0;
          result = status.length;
        }
      } else {
        // A zero or negative length is returned as it is, with a null block.
        result = status.length;
      }
      *reply = block;
      if (genuine) *genuine = status.genuine;
    } else {
      *reply = nullptr;
    }
  }
  // Reached on failure too, so the next query does not start with this one's leftovers.
  exchange.DeleteAll();
  return result;
}

}  // namespace ferrox

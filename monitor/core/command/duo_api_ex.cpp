/*
 * Sends a command on an open channel and collects the answer. CommonDUOSend hands over to the
 * virtual GetPrinterReply, so a derived class can read replies its own way without repeating the
 * send. Negative codes pass up to the caller, and 0 means that no reply bytes came.
 */
#include "monitor/core/command/duo_api_ex.h"

#include <new>

#include "monitor/core/command/command_frames.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

// A reply size no printer sends; asking for it is answered as no memory.
constexpr uint32_t kMaxReplyBytes = 16u * 1024u * 1024u;

}  // namespace

CDuoApiEx::CDuoApiEx(int32_t kind, const wchar_t* name, uint32_t channel, CDuoApiBase* base)
    : CDuoApiChannel(kind, name, channel, kModeCommand, base) {}

CDuoApiEx::~CDuoApiEx() {
  if (IsOpened()) CloseChannel();
}

int32_t CDuoApiEx::CommonDUOSend(const uint8_t* bytes, uint32_t length, ReplyBytes* reply) {
  CTraceScope trace(L"CDuoApiEx::CommonDUOSend");
  if (reply) reply->clear();
  if (!IsOpened()) return kCommandChannelClosed;
  trace.Printf(L"DUOSend : before\n");
  const int32_t sent = Send(bytes, length);
  trace.Printf(L"DUOSend : after\n");
  trace.Printf(L"Result : %d\n", static_cast<int>(sent));
  if (sent < 0) return sent;
  ReplyBytes scratch;
  // GetPrinterReply writes through its pointer, so a caller that wants no reply still needs a
  // buffer here.
  return GetPrinterReply(reply ? reply : &scratch);
}

int32_t CDuoApiEx::ReceiveReply(uint32_t timeoutMs, ReplyBytes* reply, bool networkTraces) {
  CTraceScope trace(nullptr);
  reply->clear();
  uint32_t size = 0;
  // The first call has no buffer and only asks for the size, so kDuoNeedBuffer is an expected
  // answer and not a failure.
  int32_t result = Receive(nullptr, &size, timeoutMs);
  if (networkTraces) {
    trace.Printf(L"DUOReceive(1st) : iResult = %d, iSize = %u\n", static_cast<int>(result), size);
  }
  if (result == kDuoReceiveTimeout) return 0;
  if (result < 0 && result != kDuoNeedBuffer) return result;
  // The bound comes before the allocation and also keeps `size` + 1 from wrapping to 0 where
  // size_t has 32 bits.
  if (size >= kMaxReplyBytes) return kCommandNoMemory;
  // One zeroed byte more than asked for: the reply always ends.
  std::vector<uint8_t> buffer;
  try {
    buffer.assign(static_cast<size_t>(size) + 1, 0);
  } catch (const std::bad_alloc&) {
    return kCommandNoMemory;
  }
  // `got` goes in as the room available and comes back as the length written.
  uint32_t got = size;
  result = Receive(buffer.data(), &got, timeoutMs);
  if (networkTraces) {
    trace.Printf(L"DUOReceive(2nd) : iResult = %d, iSize = %u\n", static_cast<int>(result), got);
  } else {
    trace.Printf(L"iResult = %d, iSize = %u\n", static_cast<int>(result), got);
  }
  if (result == kDuoReceiveTimeout) return 0;
  if (result < 0) return result;
  // Never more than the buffer holds, whatever the library says it wrote.
  if (got > size) got = size;
  reply->assign(buffer.begin(), buffer.begin() + got);
  return static_cast<int32_t>(got);
}

int32_t CDuoApiEx::GetPrinterReply(ReplyBytes* reply) {
  CTraceScope trace(L"CDuoApiEx::GetPrinterReply");
  return ReceiveReply(kLocalReceiveTimeoutMs, reply, false);
}

int32_t CDuoApiEx::GetCsicReplacementReset(ReplyBytes* reply) {
  const FrameBytes frame = ExFrame();
  return CommonDUOSend(frame.data(), static_cast<uint32_t>(frame.size()), reply);
}

}  // namespace pellark

/*
 * Adds the network side to the command channel, where commands and replies can travel inside SNMP
 * messages. CheckPrintServer sends a wrapped status request and stores its finding in
 * printServerType_; a network reset goes out only while that value is kPrintServerSnmp. Both send
 * through the base class's CommonDUOSend, which calls back into GetPrinterReply here to unwrap the
 * answer.
 */
#include "monitor/core/command/duo_api_ex2.h"

#include "monitor/core/bidi/device_id_field.h"
#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/protocol/snmp_message.h"
#include "monitor/core/protocol/snmp_request.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {

CDuoApiEx2::CDuoApiEx2(int32_t kind, const wchar_t* name, uint32_t channel, CDuoApiBase* base)
    : CDuoApiEx(kind, name, channel, base) {}

int32_t CDuoApiEx2::GetPrinterReply(ReplyBytes* reply) {
  // Other channels deliver the reply without an SNMP wrapping, so the base class reads it as it
  // is.
  if (GetSelChannel() != kChannelNetwork) return CDuoApiEx::GetPrinterReply(reply);
  CTraceScope trace(L"CDuoApiEx2::GetPrinterReply");
  ReplyBytes received;
  const int32_t result = ReceiveReply(kNetworkReceiveTimeoutMs, &received, true);
  reply->clear();
  if (result <= 0) return result;
  trace.Printf(L"< REAL DATA >\n");
  trace.DumpBinary(received.data(), received.size(), 1, L"Binary_Data:");
  const SnmpMessage message = DecodeSnmpMessage(received.data(), received.size());
  if (!message.valid) {
    trace.Printf(L"Packet result error\n");
    // An undecodable message counts as no reply, as do an SNMP error and a message without a
    // usable value. Callers see 0 for all three.
    return 0;
  }
  // The status is stored before it is tested, so it remains readable after an error that the
  // result reports only as 0.
  snmpErrorStatus_ = message.errorStatus;
  if (message.errorStatus != 0 || message.errorIndex != 0) {
    trace.Printf(L"Packet error : error status = %d, error index = %d\n", message.errorStatus, message.errorIndex);
    return 0;
  }
  if (ExtractSnmpReply(message, *reply) != SnmpReplyResult::kReply) {
    reply->clear();
    return 0;
  }
  trace.Printf(L"< VALUE >\n");
  trace.DumpBinary(reply->data(), reply->size(), 1, L"Binary_Data:");
  return static_cast<int32_t>(reply->size());
}

bool CDuoApiEx2::WrapCommand(const FrameBytes& frame, FrameBytes& out) const {
  return BuildCommandRequest(snmp_, frame.data(), frame.size(), out);
}

int32_t CDuoApiEx2::GetCsicReplacementReset(ReplyBytes* reply) {
  if (reply) reply->clear();
  // CommonDUOSend tests this too, but a closed channel would otherwise be reported as
  // kCommandNotForThisChannel on the paths that never reach it.
  if (!IsOpened()) return kCommandChannelClosed;
  const FrameBytes frame = ExFrame();
  if (GetSelChannel() == kChannelNetwork && printServerType_ == kPrintServerSnmp) {
    FrameBytes wrapped;
    if (!WrapCommand(frame, wrapped)) return kCommandNotForThisChannel;
    return CommonDUOSend(wrapped.data(), static_cast<uint32_t>(wrapped.size()), reply);
  }
  if (GetSelChannel() == kChannelLocal5) {
    return CommonDUOSend(frame.data(), static_cast<uint32_t>(frame.size()), reply);
  }
  return kCommandNotForThisChannel;
}

int CDuoApiEx2::CheckPrintServer() {
  CTraceScope trace(L"CDuoApiEx2::CheckPrintServer");
  if (GetSelChannel() != kChannelNetwork || !HasName()) return kPrintServerNotJudged;
  const std::wstring commandSets = DeviceIdField(GetDeviceID(Kind(), Name().c_str()), L"CMD:");
  // A device whose CMD: field does not name D4 is not probed, and printServerType_ keeps its
  // earlier value.
  if (commandSets.empty() || commandSets.find(L"D4") == std::wstring::npos) return kPrintServerNotJudged;
  ReplyBytes reply;
  // Only a reply of at least one byte proves an SNMP print server. A time-out, a bad packet and a
  // failed send all end as kPrintServerSilent.
  printServerType_ = GetPrinterStatus(&reply) > 0 ? kPrintServerSnmp : kPrintServerSilent;
  const int type = printServerType_.load();
  trace.Printf(L"result : Print Server Type = %d\n", type);
  return type;
}

int32_t CDuoApiEx2::GetPrinterStatus(ReplyBytes* reply) {
  FrameBytes wrapped;
  if (!WrapCommand(StFrame(), wrapped)) return kCommandNotForThisChannel;
  return CommonDUOSend(wrapped.data(), static_cast<uint32_t>(wrapped.size()), reply);
}

bool CDuoApiEx2::BuildLocalRJcommand(uint32_t jobId, uint8_t nameType, const uint8_t* name, size_t nameLength,
                                     FrameBytes& out) {
  return LocalRjFrame(jobId, nameType, name, nameLength, out);
}

bool CDuoApiEx2::BuildNetWkRJcommand(uint32_t jobId, uint8_t nameType, const uint8_t* name, size_t nameLength,
                                     FrameBytes& out) const {
  // The size is tested after building, so `out` may hold an oversized frame when the result is
  // false; callers must go by the result.
  return BuildNetWkRjRequest(snmp_, jobId, nameType, name, nameLength, out) && out.size() <= kFrameBufferBytes;
}

bool CDuoApiEx2::BuildNetWkRJcommandMibD4(uint32_t jobId, uint8_t nameType, const uint8_t* name, size_t nameLength,
                                          FrameBytes& out) const {
  return BuildMibD4RjRequest(snmp_, jobId, nameType, name, nameLength, out) && out.size() <= kFrameBufferBytes;
}

}  // namespace pellark

// Sends one command frame on an open channel and receives the printer's
// text reply. The local form receives with 5-second time-outs; the network
// form (CDuoApiEx2) adds print servers that only answer SNMP.
#pragma once

#include <cstdint>
#include <vector>

#include "monitor/core/bidi/duo_api_channel.h"

namespace pellark {

// A channel that is not open.
constexpr int32_t kCommandChannelClosed = -16;
// Not the channel or form the command needs.
constexpr int32_t kCommandNotForThisChannel = -1;
// No memory for the reply.
constexpr int32_t kCommandNoMemory = -4;

constexpr uint32_t kLocalReceiveTimeoutMs = 5000;
constexpr uint32_t kNetworkReceiveTimeoutMs = 2000;

using ReplyBytes = std::vector<uint8_t>;

class CDuoApiEx : public CDuoApiChannel {
 public:
  CDuoApiEx(int32_t kind, const wchar_t* name, uint32_t channel, CDuoApiBase* base = &CDuoApiBase::Instance());
  // Closes the channel when it is open.
  ~CDuoApiEx() override;

  // Sends and receives; the reply length (0 or more) or a negative code.
  // `reply` is emptied first and holds the reply bytes afterwards.
  int32_t CommonDUOSend(const uint8_t* bytes, uint32_t length, ReplyBytes* reply);
  virtual int32_t GetPrinterReply(ReplyBytes* reply);
  // The local "ex" frame.
  virtual int32_t GetCsicReplacementReset(ReplyBytes* reply);

 protected:
  // The two-call receive with `timeoutMs` per call: 0 when nothing arrived.
  int32_t ReceiveReply(uint32_t timeoutMs, ReplyBytes* reply, bool networkTraces);
};

}  // namespace pellark

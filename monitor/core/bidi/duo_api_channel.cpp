/*
 * Keeps one selected channel and its handle on top of the shared library binding. Control runs in
 * a fixed order: a selection copies id and mode out of channelList_, opening needs that selection
 * and stores handle_, and the transfer calls pass handle_ on. An open channel blocks a new
 * selection, so it has to be closed before another is chosen.
 */
#include "monitor/core/bidi/duo_api_channel.h"

#include "monitor/core/trace/trace_log.h"

namespace pellark {

CDuoApiChannel::CDuoApiChannel(int32_t kind, const wchar_t* name, uint32_t channel, uint16_t wantedMode,
                               CDuoApiBase* base)
    : CDuoApi(base), kind_(kind) {
  // Returning here leaves hasName_ false, so a later list fetch answers 0, a selection -1 and an
  // open 0.
  if (!IsEnable() || (kind != kDuoNameIsPort && kind != kDuoNameIsPrinter) || !name) return;
  name_ = name;
  hasName_ = true;
  if (channel != 0) SelectChannel(channel, wantedMode);
}

int CDuoApiChannel::DUOGetAvailableChannel() {
  CTraceScope trace(L"CDuoApiChannel::DUOGetAvailableChannel");
  if (!hasName_) return 0;
  const int32_t result = CDuoApi::DUOGetAvailableChannel(kind_, name_.c_str());
  // The empty list makes the next SelectChannel ask the binding again.
  if (result <= 0 || channelList_.empty()) {
    channelList_.clear();
    channelCount_ = -1;
    return 0;
  }
  if (trace.active()) {
    for (const DuoChannelEntry& e : channelList_) {
      trace.Printf(L"Channel = %#x, Mode = %#x\n", e.channel, static_cast<unsigned>(e.mode));
    }
  }
  return 1;
}

int CDuoApiChannel::SelectChannel(uint32_t channel, uint16_t wantedMode) {
  CTraceScope trace(L"CDuoApiChannel::SelectChannel");
  trace.Printf(L"SelChannel = %#x, SelMode = %#x\n", channel, static_cast<unsigned>(wantedMode));
  if (IsOpened()) return -1;
  if (channelList_.empty() && !DUOGetAvailableChannel()) {
    trace.Printf(L"failed DUOGetAvailableChannel()\n");
    selected_ = false;
    return -1;
  }
  selChannel_ = 0;
  selMode_ = 0;
  bool found = false;
  // An entry with mode 0x8004 passes for wanted bits 0x0004 but not for 0x0003; wanted bits 0
  // accept the entry with any mode.
  for (const DuoChannelEntry& e : channelList_) {
    if (e.channel != channel) continue;
    // The first entry of that id decides.
    if ((e.mode & wantedMode) == wantedMode) {
      selChannel_ = e.channel;
      selMode_ = e.mode;
      found = true;
    }
    break;
  }
  trace.Printf(L"result get channel: Channel = %#x, Mode = %#x\n", selChannel_, static_cast<unsigned>(selMode_));
  selected_ = found;
  return found ? 1 : 0;
}

int32_t CDuoApiChannel::OpenChannel() {
  CTraceScope trace(L"CDuoApiChannel::OpenChannel");
  if (!selected_ || !hasName_) return 0;
  handle_ = DUOOpenChannel(kind_, name_.c_str(), selChannel_);
  trace.Printf(L"m_hChannel : %d\n", static_cast<int>(handle_));
  if (handle_ < 0) {
    // Copied first, so the caller still gets the library's code although handle_ goes back to -1.
    const int32_t failure = handle_;
    handle_ = -1;
    return failure;
  }
  OnChannelHandle(handle_);
  return handle_;
}

void CDuoApiChannel::CloseChannel() {
  if (handle_ >= 0) {
    DUOCloseChannel(handle_);
    OnChannelHandle(-1);
  }
  // Dropped whatever the close answered, so a second call does nothing.
  handle_ = -1;
}

int32_t CDuoApiChannel::GetStatus(uint8_t* buffer, uint32_t* size) { return DUOGetStatus(handle_, buffer, size); }
int32_t CDuoApiChannel::Send(const uint8_t* data, uint32_t length) { return DUOSend(handle_, data, length); }
int32_t CDuoApiChannel::Receive(uint8_t* buffer, uint32_t* size, uint32_t timeoutMs) {
  return DUOReceive(handle_, buffer, size, timeoutMs);
}
int32_t CDuoApiChannel::ReceiveCancel() { return DUOReceiveCancel(handle_); }

}  // namespace pellark

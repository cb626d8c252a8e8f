/*
 * Gives each user a handle that sends printer queries and channel opening through the shared base,
 * but makes calls on an open channel directly through its own copy of the entry points. The
 * constructor attaches and the destructor detaches, and this pair keeps the copied pointers valid
 * while the handle lives. The base must therefore outlive its handles.
 */
#include "monitor/core/bidi/duo_api.h"

#include "monitor/core/bidi/duo_call.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {

CDuoApi::CDuoApi(CDuoApiBase* base) : base_(base) {
  // The answer is not needed here: the base counts the handle even when the library is not ready,
  // so the destructor's Detach is due in either case.
  if (base_) base_->Attach(duo_);
}

CDuoApi::~CDuoApi() {
  if (base_) base_->Detach();
}

int32_t CDuoApi::DUOGetAvailableChannel(int32_t kind, const wchar_t* name) {
  if (!name) return kDuoNotBound;
  if (!base_) return 0;
  const int32_t result = base_->DUOGetAvailableChannel(kind, name, &channelList_);
  // -1 marks "no list", whatever the reason; the library's own failing answer goes only to the
  // caller through the result.
  channelCount_ = channelList_.empty() ? -1 : static_cast<int32_t>(channelList_.size());
  return result;
}

std::wstring CDuoApi::GetDeviceID(int32_t kind, const wchar_t* name) {
  if (!name || !base_) return std::wstring();
  deviceId_ = base_->DUOGetDeviceID(kind, name);
  return deviceId_;
}

int32_t CDuoApi::DUOOpenChannel(int32_t kind, const wchar_t* name, uint32_t channel) {
  if (!name) return -1;
  if (!base_) return 0;
  return base_->DUOOpenChannel(kind, name, channel);
}

int32_t CDuoApi::DUOCloseChannel(int32_t handle) {
  // Tests the handle's own copy, so no lock of the base is taken for a data call.
  if (!duo_.closeChannel) return kDuoNotBound;
  CTraceScope trace(L"CDuoApi::DUOCloseChannel");
  return GuardedDuoCall(trace, L"DUOCloseChannel", [&] { return duo_.closeChannel(handle); });
}

int32_t CDuoApi::DUOGetStatus(int32_t handle, uint8_t* buffer, uint32_t* size) {
  if (!duo_.getStatus) return kDuoNotBound;
  CTraceScope trace(L"CDuoApi::DUOGetStatus");
  return GuardedDuoCall(trace, L"DUOGetStatus", [&] { return duo_.getStatus(handle, buffer, size); });
}

int32_t CDuoApi::DUOSend(int32_t handle, const uint8_t* data, uint32_t length) {
  if (!duo_.send) return kDuoNotBound;
  CTraceScope trace(L"CDuoApi::DUOSend");
  return GuardedDuoCall(trace, L"DUOSend", [&] { return duo_.send(handle, data, length); });
}

int32_t CDuoApi::DUOReceive(int32_t handle, uint8_t* buffer, uint32_t* size, uint32_t timeoutMs) {
  if (!duo_.receive) return kDuoNotBound;
  CTraceScope trace(L"CDuoApi::DUOReceive");
  return GuardedDuoCall(trace, L"DUOReceive", [&] { return duo_.receive(handle, buffer, size, timeoutMs); });
}

int32_t CDuoApi::DUOReceiveCancel(int32_t handle) {
  if (!duo_.receiveCancel) return kDuoNotBound;
  CTraceScope trace(L"CDuoApi::DUOReceiveCancel");
  return GuardedDuoCall(trace, L"DUOReceiveCancel", [&] { return duo_.receiveCancel(handle); });
}

// Without a base these answer 0, which reads as not enabled or no references.
int CDuoApi::IsEnable() const { return base_ ? base_->IsEnable() : 0; }
int CDuoApi::AddRef() { return base_ ? base_->AddRef() : 0; }
int CDuoApi::Release() { return base_ ? base_->Release() : 0; }
int32_t CDuoApi::GetDeviceIDResult() const { return base_ ? base_->GetDeviceIDResult() : 0; }

}  // namespace pellark

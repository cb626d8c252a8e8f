// A user's handle on the process-wide binding of the bidirectional library:
// while it lives the library stays loaded. It keeps its own copies of the
// entry points, of the last channel list and of the last device ID. Every
// call into the library is guarded: an exception inside it gives -99.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/core/bidi/duoapi_types.h"
#include "monitor/core/bidi/duo_api_base.h"
#include "monitor/core/bidi/duo_entry_points.h"

namespace pellark {

// Answer of a call that needs the library when it is not bound.
constexpr int32_t kDuoNotBound = -15;

class CDuoApi {
 public:
  // Attaches to `base` (the process instance by default).
  explicit CDuoApi(CDuoApiBase* base = &CDuoApiBase::Instance());
  virtual ~CDuoApi();
  CDuoApi(const CDuoApi&) = delete;
  CDuoApi& operator=(const CDuoApi&) = delete;

  // -15 for a null name, else the base's answer; the list is copied into
  // the handle.
  int32_t DUOGetAvailableChannel(int32_t kind, const wchar_t* name);
  // The base's device ID (kept in the handle too); empty for a null name.
  std::wstring GetDeviceID(int32_t kind, const wchar_t* name);
  // -1 for a null name, else the base's answer.
  int32_t DUOOpenChannel(int32_t kind, const wchar_t* name, uint32_t channel);

  // -15 when the library is not bound; -99 on an exception.
  int32_t DUOCloseChannel(int32_t handle);
  int32_t DUOGetStatus(int32_t handle, uint8_t* buffer, uint32_t* size);
  int32_t DUOSend(int32_t handle, const uint8_t* data, uint32_t length);
  int32_t DUOReceive(int32_t handle, uint8_t* buffer, uint32_t* size, uint32_t timeoutMs);
  int32_t DUOReceiveCancel(int32_t handle);

  int IsEnable() const;
  // Explicit references that keep the library loaded between calls; the
  // answer is the new count.
  int AddRef();
  int Release();
  int32_t GetDeviceIDResult() const;

  const std::vector<DuoChannelEntry>& ChannelList() const { return channelList_; }
  int32_t ChannelCount() const { return channelCount_; }
  const std::wstring& LastDeviceID() const { return deviceId_; }

 protected:
  CDuoApiBase* base_;
  DuoEntryPoints duo_;  // all but the channel-list query are called through the copy
  std::vector<DuoChannelEntry> channelList_;
  int32_t channelCount_ = -1;
  std::wstring deviceId_;
};

}  // namespace pellark

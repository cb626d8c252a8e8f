// One communication channel to one printer (or port) through the
// bidirectional library: fetches the printer's channel list through the
// shared binding, selects the channel whose mode offers the wanted bits,
// opens and closes it, and forwards status, send, receive and cancel calls
// with its handle. Used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/core/bidi/duo_api.h"
#include "monitor/core/bidi/status_channels.h"

namespace pellark {

class CDuoApiChannel : public CDuoApi {
 public:
  // Kind 1 printer name, 0 port name (others leave the object unusable).
  // A channel other than 0 is selected at once with the wanted mode.
  CDuoApiChannel(int32_t kind, const wchar_t* name, uint32_t channel, uint16_t wantedMode,
                 CDuoApiBase* base = &CDuoApiBase::Instance());
  // Does not close the channel: users close it first.
  ~CDuoApiChannel() override = default;

  // 1 when a list with at least one entry was obtained, else 0.
  int DUOGetAvailableChannel();
  // 1 selected, 0 not offered with the wanted bits, -1 refused (open
  // channel, no list).
  int SelectChannel(uint32_t channel, uint16_t wantedMode);
  // The handle (0 or more), the library's negative answer, 0 when nothing
  // is selected.
  int32_t OpenChannel();
  void CloseChannel();

  int32_t GetStatus(uint8_t* buffer, uint32_t* size);
  int32_t Send(const uint8_t* data, uint32_t length);
  int32_t Receive(uint8_t* buffer, uint32_t* size, uint32_t timeoutMs);
  int32_t ReceiveCancel();

  uint32_t GetSelChannel() const { return selected_ ? selChannel_ : 0; }
  uint16_t GetSelMode() const { return selected_ ? selMode_ : 0; }
  int32_t GetChannelHandle() const { return handle_ >= 0 ? handle_ : 0; }
  bool IsSelected() const { return selected_; }
  bool IsOpened() const { return handle_ >= 0; }
  int32_t Kind() const { return kind_; }
  const std::wstring& Name() const { return name_; }
  bool HasName() const { return hasName_; }

  static uint32_t EnumStatusChannel(size_t index) { return pellark::EnumStatusChannel(index); }

 protected:
  // Told every handle that opens (0 or more) and every close (-1), whoever
  // opened or closed the channel.
  virtual void OnChannelHandle(int32_t handle) { (void)handle; }

 private:
  int32_t kind_;
  std::wstring name_;
  bool hasName_ = false;
  bool selected_ = false;
  uint32_t selChannel_ = 0;
  uint16_t selMode_ = 0;
  int32_t handle_ = -1;
};

}  // namespace pellark

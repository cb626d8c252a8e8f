// The one-shot status read: loads a private instance of the bidirectional
// library, checks the printer's model, opens its status channel, reads one
// raw status reply into a buffer that the caller owns, and unloads the
// library again.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/win32/unique_handle.h"
#include "monitor/core/bidi/duo_entry_points.h"

namespace pellark {

class CGetPrinterStatus {
 public:
  CGetPrinterStatus() = default;
  CGetPrinterStatus(const CGetPrinterStatus&) = delete;
  CGetPrinterStatus& operator=(const CGetPrinterStatus&) = delete;

  // The reply length (> 0) with *reply set to a GlobalAlloc buffer of that
  // many bytes and a zero byte behind them; 0 when the library gave no reply;
  // or a negative code. *reply is null unless the result is above 0; a size
  // query that answers a length instead of asking for a buffer gives that
  // length with *reply null.
  int ProcMain(const std::wstring& printerName, uint8_t** reply);

  uint32_t SelectedChannel() const { return channel_; }
  uint16_t SelectedMode() const { return mode_; }

  // A driver-key value of the printer's driver from the status data file:
  // 1 (an absent value gives an empty text), or -52 when the printer cannot
  // be opened or names no driver.
  static int GetRkvDrvRegData(const std::wstring& printerName, const wchar_t* valueName, std::wstring& value);
  static int CheckOSVersion();

 private:
  common::UniqueModule LoadDuoapi(const std::wstring& printerName);
  int StartProc(const std::wstring& printerName, common::UniqueModule& module);
  int CheckModelID(const std::wstring& printerName);
  int SelectChannel(const std::wstring& printerName);
  int GetPrnStatus(int32_t handle, uint8_t** reply);
  // Closes `handle` when it is 0 or more, then releases and frees the library.
  void EndProc(common::UniqueModule& module, int32_t handle);
  static constexpr int32_t kNoChannel = -1;

  DuoEntryPoints duo_;  // only the seven functions this read calls are bound
  uint32_t channel_ = 0;
  uint16_t mode_ = 0;
  int32_t openHandle_ = kNoChannel;  // DUOOpenChannel's answer; below 0 nothing is open
};

}  // namespace pellark

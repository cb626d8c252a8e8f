// The status model's entry: turns one printer status reply, binary
// ("@BDC ST2\r\n") or text ("@BDC ST\r\n"), into a StatusBuff, and a reply
// (or a forced status number) into a CPrinterStatus with its status number,
// status-info row, button set, display class and trouble-shooting aid.
// Every read is bounded by the reply's real length: replies come from the
// printer or from the registry and are kept in buffers of exactly their
// size.
#pragma once

#include <cstddef>
#include <cstdint>

#include <string>

#include "monitor/core/status/printer_status.h"
#include "monitor/core/status/status_buff.h"
#include "monitor/core/status/status_services.h"

namespace pellark {

class CStatusInfo {
 public:
  // Without services only the parsers, the tables and GetStatusNo (with
  // four inks) work; status objects need them.
  CStatusInfo() = default;
  explicit CStatusInfo(const StatusServices& services) : services_(services) {}

  // Sets the trouble-shooting data file (null clears it) and whether the
  // shell opens ".HTM"; 1.
  int SetTroubleIniFile(const wchar_t* path);
  const std::wstring& TroubleIniFile() const { return troubleIni_; }
  int HtmHandler() const { return htmHandler_; }

  // The one way to build a status: from a reply on a channel (parsed only
  // for status channels) or from a forced status number. Null when the
  // reply does not parse or the source type has no row at all. The caller
  // releases it with DeleteStatusObject.
  CPrinterStatus* CreateStatusObject(uint32_t channel, const uint8_t* reply, size_t length, int forcedStatusNo,
                                     int network, int allowButtons) const;
  static void DeleteStatusObject(CPrinterStatus* status) { delete status; }

  // With the model's ink count.
  uint16_t GetStatusNo(const StatusBuff& status) const;
  uint64_t GetInkStateMask(const StatusBuff& status) const;
  int CheckPrinterOffline(const std::wstring& printer) const;
  void SetTroubleDialogInfo(StatusClassInfo& info, int statusNo) const;
  // The status part of ordering and support addresses: empty.
  static std::wstring& MakeStatusUrlParameter(std::wstring& out, const StatusBuff& status, int kind);

  // Resets the record, then runs the parser the header names. 1 when the
  // reply was understood and held a status field, else 0 (the record may
  // then hold what was parsed before the failure; callers discard it).
  int ConvertStatusInfo(StatusBuff* status, const uint8_t* reply, size_t length) const;

  int ConvertBinaryStatus(StatusBuff* status, const uint8_t* reply, size_t length) const;
  int ConvertAsciiStatus(StatusBuff* status, const uint8_t* reply, size_t length) const;

 private:
  int InkCount() const;
  void Trace(const std::wstring& line) const;
  // The button rules on a copy of the chosen row.
  void ApplyButtonRules(StatusInfoRow& row, uint32_t channel, int network, int allowButtons) const;

  StatusServices services_;
  std::wstring troubleIni_;
  int htmHandler_ = 0;
};

// Two hex digits (either case), the first the high nibble.
bool HexPairToByte(char high, char low, uint8_t& out);

}  // namespace pellark

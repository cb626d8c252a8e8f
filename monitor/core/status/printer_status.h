// One status as the user interface shows it: the parsed record (when there
// was a reply), the chosen status-info row after the button rules, its
// display class and its trouble-shooting aid. Immutable once built; made
// only by CStatusInfo::CreateStatusObject (or blank, or as a copy).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "monitor/core/status/status_buff.h"
#include "monitor/core/status/status_services.h"
#include "monitor/core/status/status_tables.h"

namespace pellark {

enum TroubleshootType : int {
  TROUBLESHOOT_TYPE_NONE = 0,
  TROUBLESHOOT_TYPE_SHELL = 1,
  TROUBLESHOOT_TYPE_PAGE = 2,
  TROUBLESHOOT_TYPE_UTILITY = 3,
  TROUBLESHOOT_TYPE_WINDOW = 4,
  TROUBLESHOOT_TYPE_SETUP = 5,
  TROUBLESHOOT_TYPE_PAPERJAM = 6,
  TROUBLESHOOT_TYPE_TANKWINDOW = 7,
};

struct TroubleDialogInfo {
  int nType = TROUBLESHOOT_TYPE_NONE;
  std::wstring strText;
  const void* hResInfo = nullptr;
  uint16_t wInkIndex = 0;
};

struct StatusClassInfo {
  const StatusBuff* status = nullptr;  // null when the reply was not parsed
  const StatusInfoRow* row = nullptr;
  const DisplayClassRow* displayClass = nullptr;
  TroubleDialogInfo trouble;
  int allowButtons = 0;
};

class CPrinterStatus {
 public:
  // A blank status: not valid, everything zero.
  explicit CPrinterStatus(const StatusServices& services = StatusServices());
  CPrinterStatus(const StatusClassInfo& info, const StatusServices& services);
  virtual ~CPrinterStatus() = default;
  CPrinterStatus(const CPrinterStatus&) = default;
  CPrinterStatus& operator=(const CPrinterStatus&) = default;

  int IsValid() const { return bValid; }
  const StatusInfoRow& Row() const { return row_; }
  int ResetAvailable() const { return bResetAvailable; }

  int GetStatusBuff(StatusBuff* out) const;
  int GetPrintingState() const;
  int GetDisplayClass(DisplayClassRow* out) const;
  int GetTroubleDialogInfo(TroubleDialogInfo* out) const;
  int GetStatusMessage(std::wstring& out) const;
  // The sub-message; its length.
  int MakeSubMessage(std::wstring& out) const;
  int GetStatusJobID(uint32_t* out) const;
  int GetPaperRemainNo() const;
  int GetMediaPictureId() const;
  void GetMediaTypeText(std::wstring& out) const;
  void GetMediaSizeText(std::wstring& out) const;
  void GetPaperRemainText(std::wstring& out) const;
  int GetInkInfo(int kind, uint8_t* out, size_t count) const;
  int IsInkWarned(int slot) const;
  int GetTankState(int kind, uint8_t* out, size_t count) const;
  int GetReservedBytes(uint8_t* out, size_t count) const;
  // Makes this equal to `other`; a copy of it.
  CPrinterStatus CopyFrom(const CPrinterStatus& other);

 private:
  bool Text(int id, std::wstring& out) const;

  int bValid = 0;
  StatusBuff statusBuff_{};
  StatusInfoRow row_{};
  DisplayClassRow displayClass_{};
  TroubleDialogInfo troubleInfo_;
  int bResetAvailable = 0;
  StatusServices services_;
};

// Whether MakeSubMessage lists ink slot i for sub-message `id`, from the
// ink-state mask S and the ink-warning mask W.
bool SubMessageListsSlot(int id, uint64_t stateMask, uint64_t warningMask, int slot);

}  // namespace pellark

// The status window's current status and its progress copy: the status
// model over the window's resource library, the status it shows (built from
// the printer's stored reply or from a number), the stored reply it was
// parsed from, and the copy of the shown job's progress. The window's
// thread replaces them; any thread may read a copy. Everything here is read
// and replaced under the keeper's own lock, held only inside its calls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/critical_section.h"
#include "monitor/core/cartridge/prn_ink_info.h"
#include "monitor/core/cartridge/win32_cartridge_sources.h"
#include "monitor/core/progress/progress_info.h"
#include "monitor/core/status/printer_status.h"
#include "monitor/core/status/status_info.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/ui/window/detail_model.h"

namespace pellark {

class DetailStatusKeeper {
 public:
  // The status model for `printer` over `resources`.
  void Open(HMODULE resources, const std::wstring& printer);
  CStatusInfo& Model() { return *statusInfo_; }
  const Win32StatusPlatform& Platform() const { return platform_; }

  // The status shown: replaced (a null status keeps the previous one),
  // cleared, copied (with the progress copy when `job` is given; the caller
  // owns both).
  void Replace(CPrinterStatus* status);
  void Clear();
  std::unique_ptr<CPrinterStatus> Copy(std::unique_ptr<CProgressInfo>* job = nullptr);
  bool Holds();
  int32_t StatusNo();  // -1 without a status
  bool Buff(StatusBuff* buff);
  // The status's record (through `buff`); true when its ink codes are to be
  // shown (ShowsInkCodes).
  bool InkCodes(StatusBuff* buff, bool* haveBuff);
  bool ResetAvailable();
  // The trouble-shooting aid of the status and its page; false without a status.
  bool TroubleAid(TroubleDialogInfo* info, int32_t* page);
  // The status's job id and job name; false when it has no job id.
  bool Job(uint32_t* job, std::vector<char>* jobName);
  // The status number and its paper-remaining number; false without a status.
  bool PaperNumbers(int32_t* statusNo, int32_t* paperRemainNo);

  // Statuses built without a reply: the searching status, a status of
  // `number` on `channel` (network when `network` is 1).
  CPrinterStatus* Searching();
  CPrinterStatus* Numbered(uint32_t channel, int32_t number, int network);

  // The printer's stored reply from its record at `recordPath`, its channel
  // (`selectedChannel` when the record names none); false without a reply.
  bool ReadStored(const std::wstring& recordPath, uint32_t selectedChannel);
  // The stored reply parsed into the status that stands next (the source-0
  // status when it does not parse: true then); TakeParsed makes it the status.
  bool ParseStored(int network, int allowButtons);
  void TakeParsed();
  // The stored reply again as status `number`; when it cannot be built the
  // source-0 status stands and the result is false.
  bool NearEnd(int32_t number, int network);

  // The progress copy.
  void SetUpdated(bool updated);
  void TakeJob(const ProgressJobInfo& job);  // stored, update flag on
  // Its record (zero-filled when it holds none); false when it holds none.
  bool CopyJob(ProgressJobInfo* job);
  // The copy's job when it holds one with a non-zero id, else 0.
  uint32_t ShownJob();
  // The copy against the meter's job (StepProgress): the facts read and the
  // step's copy change made in one hold of the lock.
  ProgressStep StepCopy(DetailState& state, ProgressFacts facts, const ProgressJobInfo& meterJob);

 private:
  Win32StatusPlatform platform_;
  std::unique_ptr<Win32StatusTexts> texts_;
  Win32ProfileReader profiles_;
  Win32DriverDataFileFinder dataFiles_;
  std::unique_ptr<CPrnInkInfoEx> inkInfo_;
  std::unique_ptr<CartridgeInkNames> inkNames_;
  std::unique_ptr<CStatusInfo> statusInfo_;

  common::CriticalSection lock_;
  std::unique_ptr<CPrinterStatus> status_;
  std::unique_ptr<CPrinterStatus> parsed_;
  CProgressInfo progress_;
  std::vector<uint8_t> storedReply_;
  uint32_t storedChannel_ = 0;
};

// What the printer's notification settings ask for a status: a popup (and
// through `sound` its sound flag), and whether it counts as an error.
bool PopupAsked(const std::wstring& printer, const std::wstring& port, const CPrinterStatus& status, int32_t* sound);
bool IsErrorStatus(const std::wstring& printer, const std::wstring& port, const CPrinterStatus* status);

}  // namespace pellark

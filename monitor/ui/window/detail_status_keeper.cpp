/*
 * Keeps one printer's current status, its last stored reply and a progress copy, and gives callers
 * copies or plain values instead of pointers into them. Open has to run first, because the
 * building calls go through statusInfo_. A reply passes through ReadStored, which loads the bytes
 * and channel, ParseStored, which builds parsed_ from them, and TakeParsed, which makes that the
 * current status. status_ and progress_ are read and changed under lock_.
 */
#include "monitor/ui/window/detail_status_keeper.h"

#include "monitor/core/handover/handover_values.h"
#include "monitor/core/monitoring/printing_status.h"
#include "monitor/ui/window/detail_status_steps.h"
#include "monitor/ui/window/window_model.h"

namespace pellark {

// The order matters: each object is built over the ones before it, by pointer or reference.
// inkNames_ needs inkInfo_, and statusInfo_ needs texts_ and inkNames_. The members are declared
// in the same order, so destruction runs the other way and statusInfo_ goes before what it was
// given.
void DetailStatusKeeper::Open(HMODULE resources, const std::wstring& printer) {
  texts_ = std::make_unique<Win32StatusTexts>(resources);
  InkInfoSources sources;
  sources.texts = texts_.get();
  sources.files = &profiles_;
  sources.spooler = &dataFiles_;
  inkInfo_ = std::make_unique<CPrnInkInfoEx>(printer, sources);
  inkNames_ = std::make_unique<CartridgeInkNames>(*inkInfo_);
  statusInfo_ = std::make_unique<CStatusInfo>(StatusServices{&platform_, texts_.get(), inkNames_.get()});
}

void DetailStatusKeeper::Replace(CPrinterStatus* status) {
  if (!status) return;  // a status that cannot be built keeps the previous one
  common::ScopedLock lock(lock_);
  status_.reset(status);
}

void DetailStatusKeeper::Clear() {
  common::ScopedLock lock(lock_);
  status_.reset();
}

std::unique_ptr<CPrinterStatus> DetailStatusKeeper::Copy(std::unique_ptr<CProgressInfo>* job) {
  common::ScopedLock lock(lock_);
  if (job) *job = std::make_unique<CProgressInfo>(progress_);
  return status_ ? std::make_unique<CPrinterStatus>(*status_) : nullptr;
}

bool DetailStatusKeeper::Holds() {
  common::ScopedLock lock(lock_);
  return status_ != nullptr;
}

int32_t DetailStatusKeeper::StatusNo() {
  common::ScopedLock lock(lock_);
  return status_ ? status_->Row().nStatusNo : -1;
}

bool DetailStatusKeeper::Buff(StatusBuff* buff) {
  common::ScopedLock lock(lock_);
  return status_ && status_->GetStatusBuff(buff) != 0;
}

// haveBuff is set whenever it is given, even if the result is false because the status number is
// one whose codes are not shown.
bool DetailStatusKeeper::InkCodes(StatusBuff* buff, bool* haveBuff) {
  int32_t number = 0;
  bool have = false;
  {
    common::ScopedLock lock(lock_);
    if (status_) {
      have = status_->GetStatusBuff(buff) != 0;
      number = status_->Row().nStatusNo;
    }
  }
  if (haveBuff) *haveBuff = have;
  return have && ShowsInkCodes(number);
}

bool DetailStatusKeeper::ResetAvailable() {
  common::ScopedLock lock(lock_);
  return status_ && status_->ResetAvailable() != 0;
}

bool DetailStatusKeeper::TroubleAid(TroubleDialogInfo* info, int32_t* page) {
  common::ScopedLock lock(lock_);
  if (!status_) return false;
  status_->GetTroubleDialogInfo(info);
  *page = status_->Row().nTroublePage;
  return true;
}

bool DetailStatusKeeper::Job(uint32_t* job, std::vector<char>* jobName) {
  StatusBuff buff{};
  {
    common::ScopedLock lock(lock_);
    if (!status_ || status_->GetStatusJobID(job) == 0) return false;
    status_->GetStatusBuff(&buff);
  }
  // Copies the whole fixed array, zeros after the name included, so the vector's size is that of
  // szJobName and not the name's length. buff starts zeroed, so an unfilled record gives an empty
  // name.
  jobName->assign(buff.szJobName, buff.szJobName + sizeof(buff.szJobName));
  return true;
}

// Both numbers come from one hold of the lock, so they describe the same status.
bool DetailStatusKeeper::PaperNumbers(int32_t* statusNo, int32_t* paperRemainNo) {
  common::ScopedLock lock(lock_);
  if (!status_) return false;
  *statusNo = status_->Row().nStatusNo;
  *paperRemainNo = status_->GetPaperRemainNo();
  return true;
}

CPrinterStatus* DetailStatusKeeper::Searching() {
  return statusInfo_->CreateStatusObject(0, nullptr, 0, kStatusSearching, 0, 0);
}

CPrinterStatus* DetailStatusKeeper::Numbered(uint32_t channel, int32_t number, int network) {
  return statusInfo_->CreateStatusObject(channel, nullptr, 0, number, network, 0);
}

bool DetailStatusKeeper::ReadStored(const std::wstring& recordPath, uint32_t selectedChannel) {
  if (!GetStatusFromRegistry(recordPath, storedReply_, storedChannel_)) {
    storedChannel_ = 0;
    return false;
  }
  // Channel 0 means the record names none; with selectedChannel 3 the reply is then parsed as
  // coming from channel 3.
  if (storedChannel_ == 0) storedChannel_ = selectedChannel;
  return true;
}

// The result waits in parsed_ and the current status stays as it is until TakeParsed. Needs a
// successful ReadStored before it. The return value is true on failure, even though a source-0
// status was then tried.
bool DetailStatusKeeper::ParseStored(int network, int allowButtons) {
  parsed_.reset(statusInfo_->CreateStatusObject(storedChannel_, storedReply_.data(), storedReply_.size(), 0, network,
                                                allowButtons));
  const bool failed = parsed_ == nullptr;
  if (failed) parsed_.reset(statusInfo_->CreateStatusObject(0, nullptr, 0, 0, 0, 0));
  return failed;
}

// release passes ownership to Replace and empties parsed_, so a second call hands over null and
// changes nothing.
void DetailStatusKeeper::TakeParsed() { Replace(parsed_.release()); }

bool DetailStatusKeeper::NearEnd(int32_t number, int network) {
  CPrinterStatus* status =
      statusInfo_->CreateStatusObject(storedChannel_, storedReply_.data(), storedReply_.size(), number, network, 0);
  if (status) {
    Replace(status);
    return true;
  }
  Replace(statusInfo_->CreateStatusObject(0, nullptr, 0, 0, 0, 0));
  return false;
}

void DetailStatusKeeper::SetUpdated(bool updated) {
  common::ScopedLock lock(lock_);
  progress_.SetUpdateFlag(updated);
}

void DetailStatusKeeper::TakeJob(const ProgressJobInfo& job) {
  common::ScopedLock lock(lock_);
  progress_.SetProgressData(job);
  progress_.SetUpdateFlag(true);
}

bool DetailStatusKeeper::CopyJob(ProgressJobInfo* job) {
  common::ScopedLock lock(lock_);
  return progress_.GetProgressData(job, 1) == 1;
}

uint32_t DetailStatusKeeper::ShownJob() {
  ProgressJobInfo job{};
  common::ScopedLock lock(lock_);
  if (progress_.IsValid() && progress_.GetProgressData(&job, 1) == 1 && job.dwJobId != 0) return job.dwJobId;
  return 0;
}

// facts is taken by value and its copy fields are overwritten here, so the caller only has to
// supply the meter's side.
ProgressStep DetailStatusKeeper::StepCopy(DetailState& state, ProgressFacts facts, const ProgressJobInfo& meterJob) {
  common::ScopedLock lock(lock_);
  ProgressJobInfo copyJob{};
  progress_.GetProgressData(&copyJob, 1);
  facts.copyValid = progress_.IsValid();
  facts.copyPending = progress_.IsValid() && !progress_.IsComplete() && progress_.GetUpdateFlag();
  facts.copyJob = copyJob.dwJobId;
  const ProgressStep step = StepProgress(state, facts);
  switch (step.copy) {
    case CopyStep::kComplete:
      progress_.SetComplete();
      break;
    case CopyStep::kClear:
      progress_ = CProgressInfo();
      // Must follow the assignment, which would otherwise overwrite the flag.
      progress_.SetUpdateFlag(true);
      break;
    case CopyStep::kStore:
      progress_.SetProgressData(meterJob);
      // Further data for the same job leaves the flag to its earlier setting, such as one made
      // through SetUpdated(false).
      if (step.newJob) progress_.SetUpdateFlag(true);
      break;
  }
  return step;
}

bool PopupAsked(const std::wstring& printer, const std::wstring& port, const CPrinterStatus& status, int32_t* sound) {
  int32_t popup = 0;
  int32_t soundFlag = 0;
  GetNotifyState(printer, port, status.Row().nNotifyItem, &soundFlag, &popup);
  if (sound) *sound = soundFlag;
  return popup != 0;
}

bool IsErrorStatus(const std::wstring& printer, const std::wstring& port, const CPrinterStatus* status) {
  // A null status reaches the rule as false, false and 0 without being dereferenced.
  return IsErrorStatusRule(status != nullptr, status && PopupAsked(printer, port, *status, nullptr),
                           status ? status->Row().nStatusNo : 0);
}

}  // namespace pellark

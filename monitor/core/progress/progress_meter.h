// Follows print jobs of one printer through the progress interface: the
// status window registers the Windows job ids it wants followed; a progress
// thread opens the interface, waits for each job to become the interface's
// current job, keeps its record, posts progress and wait notices to the
// notice window, delivers the window's job commands and holds the job while
// a wait reason is set, until the window has dealt with it.
//
// The window's thread may wait for the progress thread (AddPMJob, Destroy)
// while the progress thread sends it WM_PROGRESSIF_JOBINIT: those waits let
// sent messages through, so neither side waits for the other for ever.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/win32/critical_section.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/progress/progress_types.h"

namespace pellark {

class CNvmaClient;

// The progress thread's pauses: after a pass or a delivered command, and
// after a failed read or a held job's check. Tests shorten them.
struct ProgressPauses {
  uint32_t longMs = 1000;
  uint32_t shortMs = 10;
};

class CProgressMeter {
 public:
  explicit CProgressMeter(ProgressPauses pauses = ProgressPauses());
  ~CProgressMeter();
  CProgressMeter(const CProgressMeter&) = delete;
  CProgressMeter& operator=(const CProgressMeter&) = delete;

  // 1 done, 0 already initialised (the names are set again), -1 the lock
  // is not usable.
  int Initialize(const std::wstring& printer, const std::wstring& port);
  // 0 when the job is already listed, else 1; starts the progress thread
  // when none follows jobs.
  int AddPMJob(uint32_t jobId, uint32_t option);
  // Drops the listed jobs that the spooler no longer knows; whether jobs
  // remain.
  bool IsJobRemaining();

  // Type 1 the notice window, type 2 the auto-clear mask: 0; other types
  // answer non-zero and change nothing.
  int SetNotifyInfo(int type, uintptr_t value);
  // Type 1: the window, answer 1; type 2: the mask, answer 0.
  int GetNotifyInfo(int type, uintptr_t* out);

  // Queue a command for the job, replacing a pending one.
  void CancelJob(uint32_t jobId, uint32_t reason);
  void PauseJob(uint32_t jobId);
  void ResumeJob(uint32_t jobId);

  // 1 and the reason to handle first; 0 when no reason is set.
  int GetWaitReason(uint32_t* reason);
  void ClearWaitReason(uint32_t bits);

  // 1 and a copy when the record is valid; else 0.
  int GetJobStatus(ProgressJobInfo* out);
  void GetJobInfo(ProgressJobInfo* out);
  uint32_t GetCurrentJobId();
  // 1 and the host information with its tail and read flag (40 bytes); 0
  // for a null buffer.
  int GetJobHostInfo(void* buffer);

  int GetJobCount();
  uint32_t GetJobIdAt(int index);  // 0 outside the list
  int FindJob(uint32_t jobId);     // index or -1
  void RemoveJob(uint32_t jobId);
  void DeleteOldestJob();

  // Stops and joins the progress thread; 1.
  int Destroy();
  // Waits until the progress thread ends by itself (it has followed every
  // listed job), letting messages sent to this thread through.
  void WaitForThreadEnd() { JoinThread(); }

 private:
  struct PendingCommand {
    uint32_t target = 0;
    uint32_t command = NVM_COMMAND_NONE;
    uint32_t reason = 0;
  };

  static unsigned __stdcall ThreadMain(void* self);
  void ProgressMain();
  void FollowJobs(CNvmaClient& client, uint32_t level);
  void ProgressMeterProc(CNvmaClient& client, uint32_t handle, uint32_t job, uint32_t winJobId);
  int ReceiveJobInfo(CNvmaClient& client, uint32_t handle, uint32_t job, uint32_t winJobId);
  int ReceiveJobStatus(CNvmaClient& client, uint32_t handle, uint32_t job);
  int CheckWaitReason(CNvmaClient& client, uint32_t handle, uint32_t job, uint32_t winJobId);
  int SendJobCommand(CNvmaClient& client, uint32_t handle, uint32_t job, uint32_t winJobId);
  void ReadHostInfo(CNvmaClient& client, uint32_t handle, uint32_t job);
  void QueueCommand(uint32_t jobId, uint32_t command, uint32_t reason);
  void Notify(UINT message, uint32_t winJobId);
  void SendJobInit();
  // Sleeps `ms`, or less when the meter is told to stop.
  void Pause(uint32_t ms);
  bool Stopping() const { return stop_.load(); }
  // Waits for the previous progress thread to end, letting messages sent
  // to this thread through; closes it.
  void JoinThread();

  common::CriticalSection lock_;
  std::vector<std::pair<uint32_t, uint32_t>> jobs_;  // Windows job id, option; oldest first
  ProgressJobInfo record_{};
  bool recordValid_ = false;
  PendingCommand pending_;
  bool jobsRemaining_ = false;  // a progress thread follows the list
  std::wstring printer_;
  std::wstring port_;
  uint32_t firstJobId_ = 0;
  uint32_t interfaceHandle_ = 0;
  uint32_t currentJob_ = 0;
  HWND notice_ = nullptr;
  uint32_t autoClear_ = 0;
  bool enableProgress_ = false;
  InkSetData inkSet_{};
  std::wstring library_;
  uint32_t level_ = 1;
  std::wstring service_;
  uint32_t waitWord_ = 0;
  bool initialized_ = false;
  const ProgressPauses pauses_;
  std::atomic<bool> stop_{false};
  common::UniqueHandle stopEvent_;
  common::UniqueHandle thread_;  // last: joined before what it uses goes
};

}  // namespace pellark

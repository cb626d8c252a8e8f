// The asynchronous command exchange: callers queue command frames; one
// worker thread per channel opens the channel when needed (trying the
// candidate channels in order), sends the queued commands one per pass,
// keeps each reply in a reply queue and announces it (WM_DUO_SENDREV) to a
// window or a callback. The send queue and the reply queue have one lock
// each; no lock is held during a library call.
//
// The queues, their locks and the run flag live in a block the worker shares,
// so a channel ended or deleted from inside its own callback (on the worker
// thread) never frees what the worker still uses: the worker looks at the run
// flag after every callback and leaves without touching the object.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "common/win32/critical_section.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/command/duo_api_ex2.h"
#include "monitor/core/command/duo_command_record.h"
#include "monitor/core/command/notice_target.h"

namespace pellark {

constexpr UINT WM_DUO_SENDREV = WM_USER + 20;
constexpr uint32_t kDefaultCommandPeriodMs = 1000;
constexpr DWORD kCommandWorkerStartDelayMs = 500;

class CDuoCmdChnl : public CDuoApiEx2 {
 public:
  CDuoCmdChnl(int32_t kind, const wchar_t* name, uint32_t channel, CDuoApiBase* base = &CDuoApiBase::Instance());
  // Ends the worker (waiting, unless called on the worker itself) and
  // closes the channel.
  ~CDuoCmdChnl() override;

  // 1 started; 0 when the worker already runs or cannot be started. A
  // finished worker is reaped first.
  int StartBlockingThread(HWND window, uint32_t periodMs, NoticeCallback callback, void* user);
  // Also appends the candidate channels (`bytes` of ids; a 0 entry ends them).
  int StartBlockingThread(HWND window, uint32_t periodMs, NoticeCallback callback, void* user,
                          const uint32_t* candidates, size_t bytes);
  // Clears the run flag; with wait = 1 waits for the worker (a pending
  // receive is cancelled first) and closes its handle; then empties both
  // queues. On the worker thread itself it never waits.
  void EndBlockingThread(int wait);
  // 1 in callback mode (no notice window), else 0; the worker's thread
  // handle through `thread` when given.
  int IsBlockingThreadStopped(HANDLE* thread) const;

  int SendPeCommand();
  int SendPjCommand();
  int SendRsCommand();
  // "ex", SNMP-wrapped on the network channel of an SNMP print server.
  int SendCsicResetCommand();
  // "rj": on the network channel the MibD4 form (type 1) or the NetWk form
  // (type 0), else the local form. The name length is bounded by the bytes
  // present; 0 (nothing queued) when the frame does not fit its form.
  int ResetPrinterRJ(uint32_t jobId, uint8_t nameType, const uint8_t* name, size_t nameBytes, size_t nameLength);
  // "ii", SNMP-wrapped for an SNMP print server; 0 for a kind or slot
  // without a frame.
  int SendInkInfoCommand(int kind, int slotIndex);

  // 1 and a copy of the oldest reply entry; 0 when there is none.
  int GetReply(DuoCommandRecord& record);
  void PopReply();

  size_t PendingSends() const;
  size_t PendingReplies() const;

 protected:
  // Every open is recorded, the worker's and its owner's alike, so that the
  // end can cancel a receive on whichever handle is open and a channel the
  // owner selected and opened itself is sent to in its own form.
  void OnChannelHandle(int32_t handle) override {
    openHandle_.store(handle);
    if (handle >= 0) selectedChannel_.store(GetSelChannel());
  }

 private:
  struct Shared {
    common::CriticalSection sendLock;
    common::CriticalSection replyLock;
    std::deque<DuoCommandRecord> sendQueue;
    std::deque<DuoCommandRecord> replyQueue;
    std::atomic<int> run{0};
    common::UniqueHandle wake;  // manual reset: ends a pause at once on stop
  };
  struct StartArgs;

  static unsigned __stdcall ThreadMain(void* args);
  // False when the object may no longer be touched (the worker must leave).
  static bool OnePass(CDuoCmdChnl* self, const std::shared_ptr<Shared>& shared);
  bool EnsureOpen();
  int Queue(const FrameBytes& frame);
  bool OnNetworkSnmpServer() const;

  std::shared_ptr<Shared> shared_;
  std::vector<uint32_t> candidates_;
  NoticeTarget notice_;
  uint32_t periodMs_ = kDefaultCommandPeriodMs;
  uint64_t nextSequence_ = 0;
  std::atomic<uint32_t> selectedChannel_{0};  // as the worker last selected it
  std::atomic<int32_t> openHandle_{-1};
  std::atomic<DWORD> workerId_{0};
  common::UniqueHandle thread_;  // last: ended before the rest goes
};

}  // namespace pellark

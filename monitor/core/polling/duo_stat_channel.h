// Reads a printer's status on a worker thread and announces the result to a
// window (posted message) or a callback, never touching the window itself.
// CDuoStatChannel reads once on a short-lived thread; CDetailDuoStatus runs
// the status window's polling loop.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/bidi/duo_api_channel.h"
#include "monitor/core/command/notice_target.h"

namespace pellark {

constexpr UINT WM_RESULT_DUODEVICEID = WM_USER + 40;
constexpr UINT WM_RESULT_DUOSTCHANNEL = WM_USER + 41;
constexpr UINT WM_RESULT_DUOSTATUS = WM_USER + 42;

constexpr DWORD kStatusThreadStartDelayMs = 500;
// The library's answer for a state that callers report on its own.
constexpr int32_t kDuoStatusSpecial = -17;

class CDuoStatChannel : public CDuoApiChannel {
 public:
  CDuoStatChannel(int32_t kind, const wchar_t* name, CDuoApiBase* base = &CDuoApiBase::Instance());
  // Ends the thread (waiting), then the channel goes.
  ~CDuoStatChannel() override;

  // 1 started; 0 when the thread runs already (also when asked on the
  // thread itself, from its callback) or cannot be made.
  virtual int StartStatusThread(HWND window, NoticeCallback callback, void* user);
  // Clears the run flag; with wait = 1 waits for the thread and forgets it.
  // On the thread itself (from its callback) it never waits: the thread
  // leaves as soon as the callback returns.
  virtual void EndStatusThread(int wait);
  // One read on the open channel: 1 a new reply is held, 0 nothing now,
  // -17 the library's special state, -1 closed, -2 no memory, else the
  // library's negative answer.
  virtual int GetPrinterStatus();
  // The candidate status channels, 0 after the last.
  virtual uint32_t EnumChannel(size_t index);

  // 1 opened, 0 the library refused, -1 no candidate selected.
  int OpenStatusChannel();
  // The last reply read (its bytes, followed by one zero byte not counted).
  const uint8_t* GetStatusReply(size_t* size) const;
  // 1 in callback mode; the thread handle through `thread` when given.
  int GetThreadHandle(HANDLE* thread) const;

 protected:
  virtual void DuoStatusThreadMain();
  // The wait before the thread's first read, cut short by an end. A test
  // makes it far longer, so that an end which did not cut it short shows.
  virtual DWORD StartDelayMs() const { return kStatusThreadStartDelayMs; }
  bool Running() const { return state_->run.load() != 0; }
  // Sleeps up to `ms`, ending early when the thread is told to stop.
  void Pause(DWORD ms);
  // Announces the result; false when the thread must leave at once without
  // touching this object again (its callback ended or deleted it).
  bool Announce(UINT message, int32_t result) const;
  // Waits for a thread that was told to stop (not on the thread itself), so
  // that nothing it still reads is rewritten under it.
  void WaitForStoppedThread();
  struct StatusRead {
    int32_t result = 0;     // 1 with a reply, else the library's answer (0, -17, negative)
    bool noMemory = false;  // the buffer could not be had
    bool secondCall = false;  // the answer is the second call's
  };
  // The two-call read into a zeroed buffer one byte larger than the
  // reported size; the reply is bounded by the buffer and followed by one
  // zero byte (not counted in its size).
  StatusRead ReadStatus(std::vector<uint8_t>& reply);

 private:
  // What the thread shares with its owner beyond the object's life: the
  // owner may end or delete the object from the thread's own callback.
  struct RunState {
    std::atomic<int> run{0};
    common::UniqueHandle wake;  // manual reset: set to stop
  };
  struct StartArgs;
  static unsigned __stdcall ThreadMain(void* args);
  bool OnOwnThread() const { return thread_ && ::GetCurrentThreadId() == threadId_.load(); }

  NoticeTarget notice_;
  std::vector<uint8_t> reply_;  // size + 1, the last byte 0
  size_t replySize_ = 0;
  std::shared_ptr<RunState> state_;
  std::atomic<DWORD> threadId_{0};
  common::UniqueHandle thread_;  // last: ended before the rest goes
};

}  // namespace pellark

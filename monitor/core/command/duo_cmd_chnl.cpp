/*
 * Sends queued printer commands from a worker thread and hands each answer back through a reply
 * queue and a notice. A Send call builds its frame on the caller's thread and appends it to the
 * send queue. A worker pass opens the channel if needed, copies the front entry, exchanges it
 * without holding a lock, files the reply, announces it and then removes the entry. A start first
 * ends and reaps an earlier worker, which empties both queues, so commands are queued after the
 * start. The worker can outlive the object, so it holds its own reference to the shared block.
 */
#include "monitor/core/command/duo_cmd_chnl.h"

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/command/channel_thread.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {

// Handed to the new thread, which takes ownership. The raw pointer may dangle once a callback
// deletes the channel, while the shared pointer keeps the queues, locks and run flag alive until
// the worker leaves.
struct CDuoCmdChnl::StartArgs {
  CDuoCmdChnl* self;
  std::shared_ptr<Shared> shared;
};

CDuoCmdChnl::CDuoCmdChnl(int32_t kind, const wchar_t* name, uint32_t channel, CDuoApiBase* base)
    : CDuoApiEx2(kind, name, channel, base), shared_(std::make_shared<Shared>()) {
  shared_->wake.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // The override of OnChannelHandle cannot run while the base classes are being constructed, so
  // the channel and handle are read here once.
  selectedChannel_.store(GetSelChannel());
  openHandle_.store(IsOpened() ? GetChannelHandle() : -1);
}

CDuoCmdChnl::~CDuoCmdChnl() {
  EndBlockingThread(1);
  if (thread_ && ::GetCurrentThreadId() == workerId_.load()) {
    // Deleted from its own callback: the worker sees the cleared flag when
    // the callback returns and leaves without touching this object.
    thread_.reset();
  }
}

int CDuoCmdChnl::StartBlockingThread(HWND window, uint32_t periodMs, NoticeCallback callback, void* user) {
  return StartBlockingThread(window, periodMs, callback, user, nullptr, 0);
}

int CDuoCmdChnl::StartBlockingThread(HWND window, uint32_t periodMs, NoticeCallback callback, void* user,
                                     const uint32_t* candidates, size_t bytes) {
  CTraceScope trace(L"CDuoCmdChnl::StartBlockingThread");
  if (shared_->run.load()) return 0;
  // Run is clear here, but a finished worker's handle may still be held. Waiting for it and
  // closing it first keeps two workers from sharing the queues.
  EndBlockingThread(1);
  if (thread_) return 0;  // asked on its own worker thread: it is still running
  notice_ = NoticeTarget{window, callback, user};
  periodMs_ = periodMs;
  // The size is in bytes, so 12 bytes give three ids and a trailing partial id is ignored. The
  // ending 0 is stored too, and EnsureOpen stops at it.
  for (size_t i = 0; candidates && i < bytes / sizeof(uint32_t); ++i) {
    candidates_.push_back(candidates[i]);
    if (candidates[i] == 0) break;
  }
  ::ResetEvent(shared_->wake.get());
  const bool started = StartChannelThread(shared_->run, &CDuoCmdChnl::ThreadMain, StartArgs{this, shared_},
                                          thread_, workerId_);
  return started ? 1 : 0;
}

void CDuoCmdChnl::EndBlockingThread(int wait) {
  CTraceScope trace(nullptr);
  trace.Printf(L"Enter CDuoCmdChnl::EndBlockingThread\n");
  // The flag is cleared before the event is set, so a worker woken from its pause already finds it
  // clear. The event stays set until the next start resets it; left set, it would cut every later
  // pause to nothing.
  shared_->run.store(0);
  ::SetEvent(shared_->wake.get());
  // Waiting for the worker on the worker itself would never return, so a callback that ends the
  // channel skips the wait and the thread handle stays held.
  const bool onWorker = ::GetCurrentThreadId() == workerId_.load();
  if (wait == 1 && thread_ && !onWorker) {
    const int32_t handle = openHandle_.load();
    // A zero wait that times out means the thread is still running; a worker that has already left
    // has no receive to cancel.
    if (handle >= 0 && ::WaitForSingleObject(thread_.get(), 0) == WAIT_TIMEOUT) {
      DUOReceiveCancel(handle);  // a receive in progress ends now, not at its time-out
    }
    ::WaitForSingleObject(thread_.get(), INFINITE);
    thread_.reset();
    workerId_.store(0);
  }
  {
    // The two locks are taken one after the other and never nested, so no lock order has to be
    // kept.
    common::ScopedLock lock(shared_->sendLock);
    shared_->sendQueue.clear();
  }
  {
    common::ScopedLock lock(shared_->replyLock);
    shared_->replyQueue.clear();
  }
  trace.Printf(L"Exit CDuoCmdChnl::EndBlockingThread\n");
}

int CDuoCmdChnl::IsBlockingThreadStopped(HANDLE* thread) const {
  // The handle is lent: the channel still owns it and closes it when the worker is reaped, so the
  // caller must not close it.
  if (thread) *thread = thread_.get();
  return notice_.IsCallbackMode() ? 1 : 0;
}

unsigned __stdcall CDuoCmdChnl::ThreadMain(void* raw) {
  std::unique_ptr<StartArgs> args(static_cast<StartArgs*>(raw));
  const std::shared_ptr<Shared> shared = args->shared;
  CDuoCmdChnl* self = args->self;
  CTraceScope trace(L"CDuoCmdChnl::DuoBlockingThreadMain");  // the trace log's fixed text, not a function's name
  ::WaitForSingleObject(shared->wake.get(), kCommandWorkerStartDelayMs);
  while (shared->run.load()) {
    // False means the object may be gone, so the loop is left before periodMs_ is read from it.
    // The period also spaces the commands: with 1000 ms, three queued commands need two full
    // pauses between them besides their exchanges.
    if (!OnePass(self, shared)) break;
    if (!shared->run.load()) break;
    ::WaitForSingleObject(shared->wake.get(), self->periodMs_);
  }
  trace.Printf(L"Exit CDuoCmdChnl::DuoBlockingThreadMain\n");
  return 0;
}

// Tries the candidates in order and keeps the first that can be both selected and opened. On the
// network channel the print server is judged at once, before this pass sends anything, because
// callers choose their frame form by that type.
bool CDuoCmdChnl::EnsureOpen() {
  CTraceScope trace(nullptr);
  if (IsOpened()) return true;
  if (candidates_.empty()) {
    trace.Printf(L"Channel selected table NULL\n");
    return false;
  }
  for (uint32_t candidate : candidates_) {
    if (candidate == 0) break;
    if (SelectChannel(candidate, kModeCommand) == 1 && OpenChannel() >= 0) {
      selectedChannel_.store(GetSelChannel());
      if (GetSelChannel() == kChannelNetwork) CheckPrintServer();
      return true;
    }
  }
  trace.Printf(L"Channel select error\n");
  return false;
}

// Handles at most one command. A channel that cannot be opened still gives true, so the command
// stays queued and is tried again after the next pause.
bool CDuoCmdChnl::OnePass(CDuoCmdChnl* self, const std::shared_ptr<Shared>& shared) {
  CTraceScope trace(nullptr);
  if (!self->EnsureOpen()) return true;

  DuoCommandRecord entry;
  {
    common::ScopedLock lock(shared->sendLock);
    if (shared->sendQueue.empty()) return true;
    // A copy is taken so the lock can be released during the exchange. The original stays at the
    // front until the reply is announced, so PendingSends still counts a command in progress.
    entry = shared->sendQueue.front();
  }
  trace.Printf(L"send request is found !!\n");
  if (!shared->run.load()) return true;
  trace.DumpBinary(entry.Command(), entry.CommandLength(), 1, L"send command data:");
  ReplyBytes reply;
  const int32_t result =
      self->CommonDUOSend(entry.Command(), static_cast<uint32_t>(entry.CommandLength()), &reply);
  entry.SetReply(reply.data(), reply.size());
  // A failed exchange is filed like a good one and is not repeated: a send that fails with -7
  // leaves an entry without a reply whose result is -7, and the notice carries -7 too.
  entry.sendResult = result;
  {
    common::ScopedLock lock(shared->replyLock);
    shared->replyQueue.push_back(entry);
  }
  if (!shared->run.load()) return true;
  // The target is copied to the stack because the callback may delete the object that holds it.
  const NoticeTarget notice = self->notice_;
  notice.Announce(WM_DUO_SENDREV, static_cast<WPARAM>(self->GetChannelHandle()), static_cast<LPARAM>(result));
  // The callback may have ended or deleted the channel: from here on only
  // the shared block is touched, and nothing once the flag is clear.
  if (!shared->run.load()) return false;
  {
    common::ScopedLock lock(shared->sendLock);
    // The queue was unlocked during the exchange and the callback, so the front may have changed;
    // comparing sequence numbers keeps a command that was not sent from being dropped.
    if (!shared->sendQueue.empty() && shared->sendQueue.front().sequence == entry.sequence) {
      shared->sendQueue.pop_front();
    }
  }
  return true;
}

int CDuoCmdChnl::Queue(const FrameBytes& frame) {
  DuoCommandRecord record(frame.data(), frame.size());
  common::ScopedLock lock(shared_->sendLock);
  // Numbered under the send lock, so the numbers rise in queue order even with several calling
  // threads. The worker is not woken; it finds the frame on its next pass.
  record.sequence = ++nextSequence_;
  shared_->sendQueue.push_back(std::move(record));
  return 1;
}

bool CDuoCmdChnl::OnNetworkSnmpServer() const {
  return selectedChannel_.load() == kChannelNetwork && GetPrintServerType() == kPrintServerSnmp;
}

int CDuoCmdChnl::SendPeCommand() { return Queue(PeFrame()); }
int CDuoCmdChnl::SendPjCommand() { return Queue(PjFrame()); }
int CDuoCmdChnl::SendRsCommand() { return Queue(RsFrame()); }

int CDuoCmdChnl::SendCsicResetCommand() {
  if (!OnNetworkSnmpServer()) return Queue(ExFrame());
  FrameBytes wrapped;
  if (!WrapCommand(ExFrame(), wrapped)) return 0;
  return Queue(wrapped);
}

int CDuoCmdChnl::ResetPrinterRJ(uint32_t jobId, uint8_t nameType, const uint8_t* name, size_t nameBytes,
                                size_t nameLength) {
  CTraceScope trace(L"CDuoCmdChnl::ResetPrinterRJ");
  // Takes the smaller of the claimed length and the bytes present: 255 claimed with 32 present
  // gives 32, and a null name gives 0.
  const size_t n = RjNameLength(nameLength, name ? nameBytes : 0);
  trace.Printf(L"JobName table size = %d\n", static_cast<int>(n));
  trace.Printf(L"JobNameType = %d\n", static_cast<int>(nameType));
  FrameBytes frame;
  bool built;
  // Read once, so both tests below judge the same value even if the worker stores a new one
  // meanwhile. The form is fixed here, when the command is queued, and a type not yet judged leads
  // to the local form.
  const int type = GetPrintServerType();
  if (selectedChannel_.load() == kChannelNetwork && type == kPrintServerSnmp) {
    built = BuildNetWkRJcommandMibD4(jobId, nameType, name, n, frame);
  } else if (selectedChannel_.load() == kChannelNetwork && type == kPrintServerSilent) {
    built = BuildNetWkRJcommand(jobId, nameType, name, n, frame);
  } else {
    built = BuildLocalRJcommand(jobId, nameType, name, n, frame);
  }
  if (!built) return 0;
  trace.Printf(L"rj command length = %d\n", static_cast<int>(frame.size()));
  trace.DumpBinary(frame.data(), frame.size(), 1, L"Binary_Data:");
  return Queue(frame);
}

int CDuoCmdChnl::SendInkInfoCommand(int kind, int slotIndex) {
  FrameBytes frame;
  if (!InkInfoFrame(kind, slotIndex, frame)) return 0;
  if (!OnNetworkSnmpServer()) return Queue(frame);
  FrameBytes wrapped;
  if (!WrapCommand(frame, wrapped)) return 0;
  return Queue(wrapped);
}

// Leaves the entry in place; the reader calls PopReply to move on, otherwise the next call returns
// the same reply.
int CDuoCmdChnl::GetReply(DuoCommandRecord& record) {
  common::ScopedLock lock(shared_->replyLock);
  if (shared_->replyQueue.empty()) return 0;
  record = shared_->replyQueue.front();
  return 1;
}

void CDuoCmdChnl::PopReply() {
  common::ScopedLock lock(shared_->replyLock);
  if (!shared_->replyQueue.empty()) shared_->replyQueue.pop_front();
}

size_t CDuoCmdChnl::PendingSends() const {
  common::ScopedLock lock(shared_->sendLock);
  return shared_->sendQueue.size();
}

size_t CDuoCmdChnl::PendingReplies() const {
  common::ScopedLock lock(shared_->replyLock);
  return shared_->replyQueue.size();
}

}  // namespace pellark

/*
 * Reads a printer's status on a worker thread and delivers the result to the window or callback
 * given at the start. StartStatusThread stores that target and starts ThreadMain, which enters the
 * virtual DuoStatusThreadMain; the version here waits, opens a channel if needed, reads once and
 * announces. The run flag and the wake event sit in a block shared with the thread, since a
 * callback may delete the object during an announcement. Code on the thread must therefore leave
 * the object alone once Announce answers false.
 */
#include "monitor/core/polling/duo_stat_channel.h"

#include <new>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/command/channel_thread.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

// Sizes from this value up are refused, so the largest buffer, with its extra zero byte, is
// exactly 16 MiB.
constexpr uint32_t kMaxStatusBytes = 16u * 1024u * 1024u;
// The order is the preference: OpenStatusChannel stops at the first candidate that can be
// selected.
constexpr uint32_t kOnePassChannels[] = {kChannelNetwork, kChannelLocal5, kChannelLocal13};

}  // namespace

struct CDuoStatChannel::StartArgs {
  // A plain pointer that does not keep the object alive; only the state beside it is shared.
  CDuoStatChannel* self;
  std::shared_ptr<RunState> state;
};

CDuoStatChannel::CDuoStatChannel(int32_t kind, const wchar_t* name, CDuoApiBase* base)
    : CDuoApiChannel(kind, name, 0, kModeCommand, base), state_(std::make_shared<RunState>()) {
  // If the event cannot be made, Pause falls back to Sleep and a stop is noticed only after the
  // full pause.
  state_->wake.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

CDuoStatChannel::~CDuoStatChannel() {
  // A derived part is already gone here, so a class with its own loop has to end the thread in its
  // own destructor.
  EndStatusThread(1);
  // Deleted from its own callback: the thread sees the cleared flag when the
  // callback returns and leaves without touching this object.
  if (OnOwnThread()) thread_.reset();
}

int CDuoStatChannel::StartStatusThread(HWND window, NoticeCallback callback, void* user) {
  if (Running()) return 0;
  // A thread told to stop may still be finishing. It is collected first, so that its target is not
  // replaced and its stop signal not reset under it.
  EndStatusThread(1);
  if (thread_) return 0;  // asked on its own thread: it is still running
  notice_ = NoticeTarget{window, callback, user};
  // The event is manual reset and still set from the last end; left so, every Pause would return
  // at once.
  if (state_->wake) ::ResetEvent(state_->wake.get());
  const bool started = StartChannelThread(state_->run, &CDuoStatChannel::ThreadMain, StartArgs{this, state_},
                                          thread_, threadId_);
  return started ? 1 : 0;
}

void CDuoStatChannel::EndStatusThread(int wait) {
  CTraceScope trace(nullptr);
  trace.Printf(L"Enter CDuoStatChannel::EndStatusThread\n");
  // The flag is cleared before the event is set, so a thread woken from Pause finds the stop
  // already in place.
  state_->run.store(0);
  if (state_->wake) ::SetEvent(state_->wake.get());
  if (wait == 1) WaitForStoppedThread();
  trace.Printf(L"Exit CDuoStatChannel::EndStatusThread\n");
}

void CDuoStatChannel::WaitForStoppedThread() {
  // A thread waiting for itself would never return. The handle is kept in that case, which is how
  // StartStatusThread notices it.
  if (!thread_ || OnOwnThread()) return;
  ::WaitForSingleObject(thread_.get(), INFINITE);
  thread_.reset();
  threadId_.store(0);
}

unsigned __stdcall CDuoStatChannel::ThreadMain(void* raw) {
  // The state outlives the object for as long as the thread runs.
  std::unique_ptr<StartArgs> args(static_cast<StartArgs*>(raw));
  args->self->DuoStatusThreadMain();
  return 0;
}

void CDuoStatChannel::Pause(DWORD ms) {
  if (state_->wake) {
    ::WaitForSingleObject(state_->wake.get(), ms);
  } else {
    ::Sleep(ms);
  }
}

bool CDuoStatChannel::Announce(UINT message, int32_t result) const {
  // Copies: the callback may end or delete this object.
  const std::shared_ptr<RunState> state = state_;
  const NoticeTarget notice = notice_;
  // Widening through the signed type keeps the sign: -2 is still -2 when the receiver casts the
  // parameter back.
  notice.Announce(message, static_cast<WPARAM>(static_cast<intptr_t>(result)), 0);
  return state->run.load() != 0;
}

uint32_t CDuoStatChannel::EnumChannel(size_t index) {
  return index < sizeof(kOnePassChannels) / sizeof(kOnePassChannels[0]) ? kOnePassChannels[index] : 0;
}

int CDuoStatChannel::OpenStatusChannel() {
  CTraceScope trace(L"CDuoStatChannel::OpenStatusChannel");
  for (size_t i = 0;; ++i) {
    const uint32_t candidate = EnumChannel(i);
    if (candidate == 0) return -1;
    const int selected = SelectChannel(candidate, kModeStatus);
    // -1 ends the search, while an answer other than 1 or -1 moves on to the next candidate.
    if (selected == -1) return -1;
    if (selected == 1) {
      trace.Printf(L"SelChannelNo. = %#x\n", candidate);
      return OpenChannel() >= 0 && IsOpened() ? 1 : 0;
    }
  }
}

CDuoStatChannel::StatusRead CDuoStatChannel::ReadStatus(std::vector<uint8_t>& reply) {
  CTraceScope trace(nullptr);
  StatusRead read;
  reply.clear();
  uint32_t size = 0;
  read.result = GetStatus(nullptr, &size);
  trace.Printf(L"DUOGetStatus(1st) : %d\n", static_cast<int>(read.result));
  if (read.result == 0 || read.result == kDuoStatusSpecial) return read;
  // A positive answer and the request for a buffer both go on to the second call.
  if (read.result < 0 && read.result != kDuoNeedBuffer) return read;
  std::vector<uint8_t> buffer;
  try {
    if (size >= kMaxStatusBytes) throw std::bad_alloc();  // no printer sends that much
    buffer.assign(static_cast<size_t>(size) + 1, 0);
  } catch (const std::bad_alloc&) {
    read.noMemory = true;
    return read;
  }
  // A copy goes to the library, so whatever it writes back cannot move the bound used below.
  uint32_t got = size;
  read.secondCall = true;
  read.result = GetStatus(buffer.data(), &got);
  trace.Printf(L"DUOGetStatus(2nd) : %d\n", static_cast<int>(read.result));
  if (read.result <= 0) return read;
  // The reply's length: the library's answer, never more than the buffer.
  const size_t length = static_cast<size_t>(read.result) < size ? static_cast<size_t>(read.result) : size;
  // With a reported size of 15, an answer of 20 is cut to 15; an answer of 10 leaves 11 bytes, the
  // last one zero.
  buffer.resize(length + 1);
  buffer[length] = 0;
  reply.swap(buffer);
  read.result = 1;
  return read;
}

int CDuoStatChannel::GetPrinterStatus() {
  CTraceScope trace(nullptr);
  trace.Printf(L"Enter CDuoStatChannel::GetPrinterStatus\n");
  if (!IsOpened()) return -1;
  std::vector<uint8_t> reply;
  const StatusRead read = ReadStatus(reply);
  const int answer = read.noMemory ? -2 : read.result;
  if (answer == 1) {
    // Any other answer leaves the previous reply in place. A successful read invalidates pointers
    // that GetStatusReply gave out earlier.
    reply_.swap(reply);
    replySize_ = reply_.size() - 1;
  }
  trace.Printf(L"Exit CDuoStatChannel::GetPrinterStatus\n");
  return answer;
}

const uint8_t* CDuoStatChannel::GetStatusReply(size_t* size) const {
  if (size) *size = replySize_;
  return reply_.empty() ? nullptr : reply_.data();
}

int CDuoStatChannel::GetThreadHandle(HANDLE* thread) const {
  // The handle stays this object's and is closed when the thread is collected; a caller needing it
  // longer must duplicate it.
  if (thread) *thread = thread_.get();
  return notice_.IsCallbackMode() ? 1 : 0;
}

void CDuoStatChannel::DuoStatusThreadMain() {
  CTraceScope trace(L"CDuoStatChannel::DuoStatusThreadMain");
  Pause(StartDelayMs());
  if (!Running()) return;
  if (!IsOpened()) {
    const int opened = OpenStatusChannel();
    if (opened <= 0) {
      Announce(WM_RESULT_DUOSTCHANNEL, opened);
      return;
    }
  }
  if (!Running()) return;
  const int result = GetPrinterStatus();
  // An end requested during the read suppresses the announcement.
  if (!Running()) return;
  Announce(WM_RESULT_DUOSTATUS, result);  // the last touch of this object
  trace.Printf(L"CDuoStatChannel::Status loop end\n");
}

}  // namespace pellark

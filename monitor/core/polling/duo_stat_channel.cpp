#include "monitor/core/polling/duo_stat_channel.h"

#include <process.h>

#include <new>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

constexpr uint32_t kMaxStatusBytes = 16u * 1024u * 1024u;
constexpr uint32_t kOnePassChannels[] = {kChannelNetwork, kChannelLocal5, kChannelLocal13};

}  // namespace

CDuoStatChannel::CDuoStatChannel(int32_t kind, const wchar_t* name, CDuoApiBase* base)
    : CDuoApiChannel(kind, name, 0, kModeCommand, base) {
  wake_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

CDuoStatChannel::~CDuoStatChannel() { EndStatusThread(1); }

int CDuoStatChannel::StartStatusThread(HWND window, NoticeCallback callback, void* user) {
  if (run_.load()) return 0;
  EndStatusThread(1);
  notice_ = NoticeTarget{window, callback, user};
  if (wake_) ::ResetEvent(wake_.get());
  // The flag stands before the thread looks at it; a thread that cannot be
  // made leaves it clear.
  run_.store(1);
  const uintptr_t thread = ::_beginthreadex(nullptr, 0, &CDuoStatChannel::ThreadMain, this, 0, nullptr);
  if (thread == 0) {
    run_.store(0);
    return 0;
  }
  thread_.reset(reinterpret_cast<HANDLE>(thread));
  return 1;
}

void CDuoStatChannel::EndStatusThread(int wait) {
  CTraceScope trace(nullptr);
  trace.Printf(L"Enter CDuoStatChannel::EndStatusThread\n");
  run_.store(0);
  if (wake_) ::SetEvent(wake_.get());
  if (wait == 1 && thread_) {
    ::WaitForSingleObject(thread_.get(), INFINITE);
    thread_.reset();
  }
  trace.Printf(L"Exit CDuoStatChannel::EndStatusThread\n");
}

unsigned __stdcall CDuoStatChannel::ThreadMain(void* self) {
  static_cast<CDuoStatChannel*>(self)->DuoStatusThreadMain();
  return 0;
}

void CDuoStatChannel::Pause(DWORD ms) {
  if (wake_) {
    ::WaitForSingleObject(wake_.get(), ms);
  } else {
    ::Sleep(ms);
  }
}

void CDuoStatChannel::Announce(UINT message, int32_t result) const {
  notice_.Announce(message, static_cast<WPARAM>(static_cast<intptr_t>(result)), 0);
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
  if (read.result < 0 && read.result != kDuoNeedBuffer) return read;
  std::vector<uint8_t> buffer;
  try {
    if (size >= kMaxStatusBytes) throw std::bad_alloc();  // no printer sends that much
    buffer.assign(static_cast<size_t>(size) + 1, 0);
  } catch (const std::bad_alloc&) {
    read.noMemory = true;
    return read;
  }
  uint32_t got = size;
  read.secondCall = true;
  read.result = GetStatus(buffer.data(), &got);
  trace.Printf(L"DUOGetStatus(2nd) : %d\n", static_cast<int>(read.result));
  if (read.result <= 0) return read;
  // The reply's length: the library's answer, never more than the buffer.
  const size_t length = static_cast<size_t>(read.result) < size ? static_cast<size_t>(read.result) : size;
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
  if (thread) *thread = thread_.get();
  return notice_.IsCallbackMode() ? 1 : 0;
}

void CDuoStatChannel::DuoStatusThreadMain() {
  CTraceScope trace(L"CDuoStatChannel::DuoStatusThreadMain");
  Pause(kStatusThreadStartDelayMs);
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
  if (!Running()) return;
  Announce(WM_RESULT_DUOSTATUS, result);
  trace.Printf(L"CDuoStatChannel::Status loop end\n");
}

}  // namespace pellark

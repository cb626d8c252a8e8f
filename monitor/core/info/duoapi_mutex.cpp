#include "monitor/core/info/duoapi_mutex.h"

#include <mutex>

#include "common/win32/unique_handle.h"

namespace pellark {
namespace {

// The process's holder: the handle and the thread that took it.
struct Holder {
  std::mutex lock;
  common::UniqueHandle handle;
  DWORD threadId = 0;
};

Holder& ProcessHolder() {
  static Holder holder;
  return holder;
}

}  // namespace

int AcquireDuoapiMutex(DWORD threadId) {
  {
    common::UniqueHandle existing(::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kDuoapiMutexName));
    if (existing) return 0;
  }
  common::UniqueHandle created(::CreateMutexW(nullptr, FALSE, kDuoapiMutexName));
  // A null handle means the name exists but may not be opened by us: busy.
  if (!created || ::GetLastError() == ERROR_ALREADY_EXISTS) return 0;
  Holder& holder = ProcessHolder();
  std::lock_guard<std::mutex> lock(holder.lock);
  if (holder.handle) return 0;
  holder.handle = std::move(created);
  holder.threadId = threadId;
  return 1;
}

void ReleaseDuoapiMutex(DWORD threadId) {
  Holder& holder = ProcessHolder();
  std::lock_guard<std::mutex> lock(holder.lock);
  if (!holder.handle || holder.threadId != threadId) return;
  ::ReleaseMutex(holder.handle.get());
  holder.handle.reset();
  holder.threadId = 0;
}

}  // namespace pellark

#include "monitor/core/context/redirection_binding.h"

#include <algorithm>

#include "common/win32/same_text.h"
#include "common/win32/sent_message_wait.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/registry/redir_library.h"

namespace pellark {

RedirectionBinding& ProcessRedirection() {
  static RedirectionBinding* binding = new RedirectionBinding();  // never destroyed: nothing is freed at unload
  return *binding;
}

void RedirectionBinding::UnloadLocked() {
  UnloadRegistryRedirection();
  bound_ = false;
  kept_ = false;
  lookupType_ = 0;
  name_.clear();
  path_.clear();
  WakeLocked();
}

bool RedirectionBinding::HeldHereLocked() const {
  return std::find(holders_.begin(), holders_.end(), std::this_thread::get_id()) != holders_.end();
}

bool RedirectionBinding::WaitingHereLocked() const {
  return std::find(waiting_.begin(), waiting_.end(), std::this_thread::get_id()) != waiting_.end();
}

void RedirectionBinding::WakeLocked() {
  for (HANDLE waker : wakers_) ::SetEvent(waker);
}

template <typename Ready>
bool RedirectionBinding::WaitLocked(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline,
                                    Ready ready) {
  // An event of its own, set under the lock after every change: one set
  // while this thread checks or waits is not lost.
  common::UniqueHandle waker(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!waker) return ready();
  wakers_.push_back(waker.get());
  bool done = ready();
  while (!done) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    lock.unlock();
    // The caller's thread may own windows (a window export's caller, the
    // printing program's): they keep answering while it waits.
    common::WaitAnsweringSentMessages(waker.get(), static_cast<DWORD>(std::min<long long>(left, INFINITE - 1)));
    lock.lock();
    done = ready();
  }
  wakers_.erase(std::find(wakers_.begin(), wakers_.end(), waker.get()));
  return done;
}

int RedirectionBinding::Acquire(int lookupType, const std::wstring& name, Holder holder,
                                std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::wstring located;
  bool haveLocated = false;
  bool gaveWay = false;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // A description's binding waiting for another library goes before new
    // scopes, or a thread that keeps querying would never let it in. A
    // thread inside a scope goes on (its nested scopes end before the one it
    // is in), and so does a thread that waits itself (a message delivered
    // during its wait may call an export).
    if (holder == Holder::kScope && !gaveWay && !waiting_.empty() && !HeldHereLocked() && !WaitingHereLocked()) {
      gaveWay = true;
      WaitLocked(lock, std::chrono::steady_clock::now() + kKeepWait, [&] { return waiting_.empty(); });
      continue;
    }
    bool joins = bound_ && lookupType_ == lookupType && name_ == name;
    if (bound_ && !joins) {
      // Another lookup may name the same library: find its file (through the
      // spooler, so without the lock) and compare.
      if (!haveLocated) {
        lock.unlock();
        haveLocated = true;
        if (!LocateRegistryRedirection(lookupType, name.c_str(), located)) located.clear();
        lock.lock();
        continue;  // the binding may have changed meanwhile
      }
      // A lookup that finds no library cannot bind: the binding in place
      // stays.
      if (located.empty()) return -1;
      joins = common::SameText(located, path_);
    }
    if (joins) break;
    if (bound_ && depth_ > 0) {
      // Scopes work under another library. A scope never waits for them;
      // the description's binding waits, but never for the calling thread's
      // own scopes, which end only after it returns.
      if (holder == Holder::kScope || HeldHereLocked()) return -1;
      waiting_.push_back(std::this_thread::get_id());
      const bool idle = WaitLocked(lock, deadline, [&] { return !bound_ || depth_ == 0; });
      // Its turn is taken below without the lock being let go in between;
      // the scopes that gave way go on after that (or after it gave up).
      waiting_.erase(std::find(waiting_.begin(), waiting_.end(), std::this_thread::get_id()));
      WakeLocked();
      if (!idle) return -1;
      continue;
    }
    if (bound_) UnloadLocked();
    const int result = LoadRegistryRedirection(lookupType, name.c_str());
    if (result != 1) return result;
    bound_ = true;
    path_ = RedirLocatedPath();
    break;
  }
  if (holder == Holder::kKeeper) {
    // What stays is the description's lookup.
    lookupType_ = lookupType;
    name_ = name;
    kept_ = true;
  } else {
    if (depth_ == 0 && !kept_) {
      lookupType_ = lookupType;
      name_ = name;
    }
    ++depth_;
    holders_.push_back(std::this_thread::get_id());
  }
  return 1;
}

int RedirectionBinding::BeginScope(int lookupType, const std::wstring& name) {
  return Acquire(lookupType, name, Holder::kScope, std::chrono::milliseconds(0));
}

void RedirectionBinding::EndScope() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A scope ends on the thread that began it.
  const auto held = std::find(holders_.begin(), holders_.end(), std::this_thread::get_id());
  if (held != holders_.end()) holders_.erase(held);
  if (depth_ > 0) --depth_;
  if (depth_ > 0) return;
  // No scope runs: an id left by a scope that ended on another thread than
  // its own goes too, or that thread would count as inside a scope later.
  holders_.clear();
  if (!kept_ && bound_) UnloadLocked();
  WakeLocked();
}

int RedirectionBinding::Keep(int lookupType, const std::wstring& name, std::chrono::milliseconds wait) {
  return Acquire(lookupType, name, Holder::kKeeper, wait);
}

void RedirectionBinding::ReleaseKept() {
  std::lock_guard<std::mutex> lock(mutex_);
  kept_ = false;
  if (depth_ == 0 && bound_) UnloadLocked();
}

bool RedirectionBinding::Bound() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bound_;
}

int RedirectionBinding::Depth() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return depth_;
}

bool RedirectionBinding::Kept() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return kept_;
}

std::wstring RedirectionBinding::Name() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return name_;
}

}  // namespace pellark

#include "monitor/core/context/redirection_binding.h"

#include <algorithm>

#include "common/win32/same_text.h"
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
  idle_.notify_all();
}

bool RedirectionBinding::HeldHereLocked() const {
  return std::find(holders_.begin(), holders_.end(), std::this_thread::get_id()) != holders_.end();
}

int RedirectionBinding::Acquire(int lookupType, const std::wstring& name, Holder holder,
                                std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::wstring located;
  bool haveLocated = false;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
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
      // Scopes work under another library. A scope never waits; the
      // description's binding waits, but never for the calling thread's own
      // scopes, which end only after it returns.
      if (holder == Holder::kScope || HeldHereLocked()) return -1;
      if (!idle_.wait_until(lock, deadline, [&] { return !bound_ || depth_ == 0; })) return -1;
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
  if (!kept_ && bound_) UnloadLocked();
  idle_.notify_all();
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

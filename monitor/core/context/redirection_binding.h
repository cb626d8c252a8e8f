// Who holds the per-user registry redirection of the process. An export
// binds it for its printer or driver for its own scope; the printer
// description keeps a binding for its driver until it is released. A lookup
// that names the library already bound (the same printer or driver, or a
// printer and its driver, whose lookups find the same file) works under that
// binding and is counted; a binding for another library is made only when no
// scope uses the old one, so one export never works under (or unloads) the
// library another export reads through: the process has one redirection
// library loaded at a time. A scope refuses at once when another library is
// in use. The description's binding waits for the scopes under the other
// library to end, and while it waits no new scope of another thread begins,
// so it has its turn after the scopes already running, however busy other
// threads keep the binding; a monitoring start or a window is not lost to
// another thread's information queries. Every wait keeps the waiting
// thread's windows answering what other threads send them.
#pragma once

#include <windows.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pellark {

class RedirectionBinding {
 public:
  // 1 bound (now or already, for the same lookup), 0 the system has no
  // redirection, -1 binding failed or a scope holds a binding for another
  // lookup. On 1 the scope must be ended with EndScope.
  int BeginScope(int lookupType, const std::wstring& name);
  void EndScope();
  // The binding the printer description keeps: 1, 0 or -1 as above. When
  // scopes of other threads work under another library, it waits up to
  // `wait` for them to end (never for the calling thread's own scopes); new
  // scopes of other threads wait for its turn meanwhile.
  int Keep(int lookupType, const std::wstring& name, std::chrono::milliseconds wait = kKeepWait);
  // How long the description's binding waits for another library's scopes:
  // minutes, since a query holds the binding as long as its printer takes
  // to answer, which on a slow printer can pass half a minute. What holds
  // it longer is a window another thread keeps open under another driver,
  // which a start does not wait out.
  static constexpr std::chrono::milliseconds kKeepWait{300000};
  // Drops the kept binding; unloads when no scope uses it.
  void ReleaseKept();

  bool Bound() const;
  int Depth() const;
  bool Kept() const;
  std::wstring Name() const;

 private:
  enum class Holder { kScope, kKeeper };
  // Binds or joins the binding for the lookup; 1, 0 or -1.
  int Acquire(int lookupType, const std::wstring& name, Holder holder, std::chrono::milliseconds wait);
  void UnloadLocked();
  bool HeldHereLocked() const;
  bool WaitingHereLocked() const;
  // With the lock held on entry and on return: waits until `ready` holds
  // (checked under the lock) or the deadline passes; false on the deadline.
  template <typename Ready>
  bool WaitLocked(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline, Ready ready);
  // Wakes every waiter to check again; under the lock, after any change.
  void WakeLocked();

  mutable std::mutex mutex_;
  std::vector<HANDLE> wakers_;            // one event per thread waiting in WaitLocked
  std::vector<std::thread::id> waiting_;  // description bindings waiting for another library's scopes
  bool bound_ = false;
  int lookupType_ = 0;
  std::wstring name_;
  std::wstring path_;  // the library bound
  int depth_ = 0;
  std::vector<std::thread::id> holders_;  // one entry per scope, its thread; empty when no scope runs
  bool kept_ = false;
};

// The process's one binding holder.
RedirectionBinding& ProcessRedirection();

// A scope of the process's binding for one lookup, ended when it goes.
class ScopedRedirection {
 public:
  ScopedRedirection(int lookupType, const std::wstring& name)
      : result_(ProcessRedirection().BeginScope(lookupType, name)) {}
  ~ScopedRedirection() { End(); }
  // Ends the scope before the object goes.
  void End() {
    if (result_ == 1) ProcessRedirection().EndScope();
    result_ = 0;
  }
  ScopedRedirection(const ScopedRedirection&) = delete;
  ScopedRedirection& operator=(const ScopedRedirection&) = delete;
  // BeginScope's answer: 1 bound, 0 no redirection, -1 failed.
  int result() const { return result_; }
  bool failed() const { return result_ < 0; }

 private:
  int result_;
};

}  // namespace pellark

// Who holds the per-user registry redirection of the process. An export
// binds it for its printer or driver for its own scope; the printer
// description keeps a binding for its driver until it is released. Bindings
// for the same printer or driver are counted; a binding for another one is
// replaced only when no scope uses the old one, so one export never works
// under (or unloads) the binding made for another driver.
#pragma once

#include <mutex>
#include <string>

namespace pellark {

class RedirectionBinding {
 public:
  // 1 bound (now or already, for the same lookup), 0 the system has no
  // redirection, -1 binding failed or a scope holds a binding for another
  // lookup. On 1 the scope must be ended with EndScope.
  int BeginScope(int lookupType, const std::wstring& name);
  void EndScope();
  // The binding the printer description keeps: 1, 0 or -1 as above.
  int Keep(int lookupType, const std::wstring& name);
  // Drops the kept binding; unloads when no scope uses it.
  void ReleaseKept();

  bool Bound() const;
  int Depth() const;
  bool Kept() const;
  std::wstring Name() const;

 private:
  int BindLocked(int lookupType, const std::wstring& name);
  void UnloadLocked();

  mutable std::mutex mutex_;
  bool bound_ = false;
  int lookupType_ = 0;
  std::wstring name_;
  int depth_ = 0;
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

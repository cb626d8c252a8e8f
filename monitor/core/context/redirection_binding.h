// Who holds the per-user registry redirection libraries of the process. Each
// library is bound on its own, by the path its lookup finds (a printer and
// its driver find the same file): it is loaded by the first binding that
// names it, shared by every binding that names it while one lives, and freed
// when the last one (and the last key opened through it) has let go. So
// exports for printers of different drivers never wait for, refuse or
// unload each other's libraries.
//
// An export binds for its own scope (by printer or driver name); the
// printer description keeps a binding for its driver until the next
// description or its release. Each export call reads through the bindings
// it made itself (its call view, export_call_view.h), whatever other
// threads bound meanwhile. The process-wide values stay as the status
// library's callers read them: the process's redirection library and flag
// name the latest binding still in place, and the description's binding is
// kept process-wide for the exports that work under the one an earlier
// export left.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "monitor/core/registry/redir_module.h"

namespace pellark {

class ExportCallView;
class RedirectionBinding;

// One binding of a redirection library for one lookup: the library stays
// loaded while the binding lives.
class BoundRedirection {
 public:
  ~BoundRedirection();
  BoundRedirection(const BoundRedirection&) = delete;
  BoundRedirection& operator=(const BoundRedirection&) = delete;

  int lookupType() const { return lookupType_; }
  // The printer or driver name (or path) the binding was made for.
  const std::wstring& name() const { return name_; }
  const std::shared_ptr<const RedirModule>& module() const { return module_; }

 private:
  friend class RedirectionBinding;
  BoundRedirection(RedirectionBinding& owner, int lookupType, std::wstring name,
                   std::shared_ptr<const RedirModule> module, uint64_t id)
      : owner_(owner), lookupType_(lookupType), name_(std::move(name)), module_(std::move(module)), id_(id) {}

  RedirectionBinding& owner_;
  int lookupType_;
  std::wstring name_;
  std::shared_ptr<const RedirModule> module_;
  uint64_t id_;
};

class RedirectionBinding {
 public:
  // Binds the library the lookup names: 1 with `bound` set, 0 the system
  // has no redirection (the plain registry is used), -1 the lookup finds
  // no library or it does not load.
  int Bind(int lookupType, const std::wstring& name, std::shared_ptr<const BoundRedirection>& bound);
  // The description's binding: made as Bind makes it, kept process-wide in
  // place of the one kept before and, inside an export call, as that call's
  // own. 1, 0 or -1 as above; on -1 the binding kept before stays.
  int Keep(int lookupType, const std::wstring& name);
  // Drops the process-wide kept binding; its library goes with its last
  // binding.
  void ReleaseKept();

  // The binding kept process-wide; null when none is.
  std::shared_ptr<const BoundRedirection> Kept() const;
  // How many bindings of the library at `path` live now.
  int Bindings(const std::wstring& path) const;
  // How many bindings of any library live now.
  int LiveBindings() const;

 private:
  friend class BoundRedirection;
  // The library at `path`, loaded by an earlier binding or now; null when
  // it does not load.
  std::shared_ptr<const RedirModule> LibraryAt(const std::wstring& path);
  // The library at `path` while something holds it; under the lock.
  std::shared_ptr<const RedirModule> LoadedLocked(const std::wstring& path) const;
  void Forget(uint64_t id);
  // Puts the latest binding in place in the process's redirection values.
  // Under the lock; what was there goes to `gone`, let go after it.
  void PublishLocked(std::shared_ptr<const RedirModule>& gone);

  struct Library {
    std::wstring path;  // compared without regard to case
    std::weak_ptr<const RedirModule> module;
  };
  struct Live {
    uint64_t id;
    std::wstring path;
    std::weak_ptr<const RedirModule> module;
  };
  mutable std::mutex mutex_;
  std::vector<Library> libraries_;  // each loaded library, by the path it was found at
  std::vector<Live> live_;  // the bindings that live, oldest first
  uint64_t lastId_ = 0;
  std::shared_ptr<const BoundRedirection> kept_;
};

// The process's one binding holder, made at its first use (and made anew
// at the first use after an unload gave it back).
RedirectionBinding& ProcessRedirection();

// The holder in place now, read without making one: null before the first
// use and after an unload gave it back.
RedirectionBinding* HeldProcessRedirection();

// Gives the holder back with the binding it keeps for the description, whose
// library goes with it when no other binding names it: for the library's
// entry at an unload only (never at the process's end), after every call
// has ended. The holder reads as gone from then on. A binding still alive
// then (a call running while its library is freed, which no host may do)
// keeps the holder and its library.
void ReleaseProcessRedirection();

// A binding for one lookup in the calling thread's export call, ended when
// it goes (on the thread that made it). Inside a call it is the call's own
// (the latest it made reads first); on a thread in no call it counts and is
// in place process-wide only.
class ScopedRedirection {
 public:
  ScopedRedirection(int lookupType, const std::wstring& name);
  ~ScopedRedirection() { End(); }
  // Ends the binding before the object goes.
  void End();
  ScopedRedirection(const ScopedRedirection&) = delete;
  ScopedRedirection& operator=(const ScopedRedirection&) = delete;
  // Bind's answer: 1 bound, 0 no redirection, -1 failed.
  int result() const { return result_; }
  bool failed() const { return result_ < 0; }
  // The binding while it lasts; null otherwise.
  const BoundRedirection* binding() const { return bound_.get(); }

 private:
  std::shared_ptr<const BoundRedirection> bound_;  // first: Bind fills it
  int result_;
  ExportCallView* view_ = nullptr;  // the call it belongs to
};

}  // namespace pellark

#include "monitor/core/context/redirection_binding.h"

#include "monitor/core/registry/redir_library.h"

namespace pellark {

RedirectionBinding& ProcessRedirection() {
  static RedirectionBinding* binding = new RedirectionBinding();  // never destroyed: nothing is freed at unload
  return *binding;
}

int RedirectionBinding::BindLocked(int lookupType, const std::wstring& name) {
  if (bound_ && lookupType_ == lookupType && name_ == name) return 1;
  if (bound_) {
    if (depth_ > 0) return -1;  // a scope still works under the other binding
    UnloadLocked();
  }
  const int result = LoadRegistryRedirection(lookupType, name.c_str());
  if (result == 1) {
    bound_ = true;
    lookupType_ = lookupType;
    name_ = name;
  }
  return result;
}

void RedirectionBinding::UnloadLocked() {
  UnloadRegistryRedirection();
  bound_ = false;
  kept_ = false;
  lookupType_ = 0;
  name_.clear();
}

int RedirectionBinding::BeginScope(int lookupType, const std::wstring& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int result = BindLocked(lookupType, name);
  if (result == 1) ++depth_;
  return result;
}

void RedirectionBinding::EndScope() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (depth_ > 0) --depth_;
  if (depth_ == 0 && !kept_ && bound_) UnloadLocked();
}

int RedirectionBinding::Keep(int lookupType, const std::wstring& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int result = BindLocked(lookupType, name);
  if (result == 1) kept_ = true;
  return result;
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

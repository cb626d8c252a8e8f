#include "monitor/core/context/redirection_binding.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "common/win32/same_text.h"
#include "monitor/core/context/export_call_view.h"
#include "monitor/core/datafile/os_version.h"
#include "monitor/core/registry/redir_library.h"

namespace pellark {

namespace {
// The one place the holder is read from: set at its first use, cleared at
// an unload (ReleaseProcessRedirection), so that nothing reached after the
// unload finds the holder it deleted.
std::atomic<RedirectionBinding*> g_holder{nullptr};
}  // namespace

RedirectionBinding* HeldProcessRedirection() { return g_holder.load(); }

RedirectionBinding& ProcessRedirection() {
  if (RedirectionBinding* held = g_holder.load()) return *held;
  // Two threads at the first use make one each; the first one stored serves
  // both and the other goes.
  auto made = std::make_unique<RedirectionBinding>();
  RedirectionBinding* held = nullptr;
  if (g_holder.compare_exchange_strong(held, made.get())) return *made.release();
  return *held;
}

void ReleaseProcessRedirection() {
  RedirectionBinding* holder = g_holder.exchange(nullptr);
  if (!holder) return;
  // Its library is freed here, inside the unload: the loader only lowers
  // its count and detaches and unmaps it within the same unload.
  holder->ReleaseKept();
  if (holder->LiveBindings() > 0) return;  // a binding still refers to its holder
  delete holder;
}

BoundRedirection::~BoundRedirection() { owner_.Forget(id_); }

std::shared_ptr<const RedirModule> RedirectionBinding::LoadedLocked(const std::wstring& path) const {
  for (const Library& library : libraries_) {
    if (!common::SameText(library.path, path)) continue;
    if (std::shared_ptr<const RedirModule> loaded = library.module.lock()) return loaded;
  }
  return nullptr;
}

std::shared_ptr<const RedirModule> RedirectionBinding::LibraryAt(const std::wstring& path) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::shared_ptr<const RedirModule> loaded = LoadedLocked(path)) return loaded;
  }
  // Loaded without the lock: the loader takes its own. Two threads that load
  // the same file at once share one module handle; the first one recorded
  // serves every later binding.
  std::shared_ptr<const RedirModule> loaded = RedirModule::Load(path);
  if (!loaded) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  if (std::shared_ptr<const RedirModule> first = LoadedLocked(path)) return first;
  libraries_.push_back(Library{path, loaded});
  return loaded;
}

int RedirectionBinding::Bind(int lookupType, const std::wstring& name, std::shared_ptr<const BoundRedirection>& bound) {
  bound.reset();
  if (!IsNt5OrLater(QueryOsVersion())) return 0;
  std::wstring path;
  if (!LocateRegistryRedirection(lookupType, name.c_str(), path)) return -1;
  std::shared_ptr<const RedirModule> module = LibraryAt(path);
  if (!module) return -1;
  std::shared_ptr<const RedirModule> gone;
  std::lock_guard<std::mutex> lock(mutex_);
  const uint64_t id = ++lastId_;
  live_.push_back(Live{id, path, module});
  bound.reset(new BoundRedirection(*this, lookupType, name, std::move(module), id));
  PublishLocked(gone);
  return 1;
}

void RedirectionBinding::Forget(uint64_t id) {
  std::shared_ptr<const RedirModule> gone;
  std::lock_guard<std::mutex> lock(mutex_);
  live_.erase(std::remove_if(live_.begin(), live_.end(), [id](const Live& l) { return l.id == id; }), live_.end());
  // Libraries nothing holds any more leave the table.
  libraries_.erase(std::remove_if(libraries_.begin(), libraries_.end(),
                                  [](const Library& library) { return library.module.expired(); }),
                   libraries_.end());
  PublishLocked(gone);
}

void RedirectionBinding::PublishLocked(std::shared_ptr<const RedirModule>& gone) {
  std::shared_ptr<const RedirModule> latest;
  for (auto it = live_.rbegin(); it != live_.rend() && !latest; ++it) latest = it->module.lock();
  gone = PublishRegistryRedirection(std::move(latest));
}

int RedirectionBinding::Keep(int lookupType, const std::wstring& name) {
  std::shared_ptr<const BoundRedirection> bound;
  const int result = Bind(lookupType, name, bound);
  if (result < 0) return result;
  if (ExportCallView* view = ExportCallView::Current()) view->KeepRedirection(bound);
  std::shared_ptr<const BoundRedirection> before;  // let go after the lock
  std::lock_guard<std::mutex> lock(mutex_);
  before = std::move(kept_);
  kept_ = std::move(bound);
  return result;
}

void RedirectionBinding::ReleaseKept() {
  std::shared_ptr<const BoundRedirection> before;  // let go after the lock
  std::lock_guard<std::mutex> lock(mutex_);
  before = std::move(kept_);
  kept_.reset();
}

std::shared_ptr<const BoundRedirection> RedirectionBinding::Kept() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return kept_;
}

int RedirectionBinding::LiveBindings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(live_.size());
}

int RedirectionBinding::Bindings(const std::wstring& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(
      std::count_if(live_.begin(), live_.end(), [&](const Live& l) { return common::SameText(l.path, path); }));
}

ScopedRedirection::ScopedRedirection(int lookupType, const std::wstring& name)
    : result_(ProcessRedirection().Bind(lookupType, name, bound_)), view_(ExportCallView::Current()) {
  if (bound_ && view_) view_->AddRedirection(bound_);
}

void ScopedRedirection::End() {
  if (bound_ && view_) view_->RemoveRedirection(bound_.get());
  bound_.reset();
  result_ = 0;
}

}  // namespace pellark

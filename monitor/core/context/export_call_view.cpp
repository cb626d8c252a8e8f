/*
 * Links the views of a thread into a chain that starts at t_innermost and goes outwards through
 * outer_. Creating a view puts it at the head and destroying it restores the one before, so views
 * must end in the reverse order of their making, on the same thread. Each lookup stops at the
 * first view that has set the value asked for, so the description may come from one view and the
 * modules from another.
 */
#include "monitor/core/context/export_call_view.h"

#include <algorithm>
#include <mutex>

#include "monitor/core/context/redirection_binding.h"
#include "monitor/core/registry/redir_library.h"

namespace pellark {
namespace {

// A plain pointer: the views themselves live in the export calls' frames.
thread_local ExportCallView* t_innermost = nullptr;

// What the redirecting keys of a thread in a call go through.
std::shared_ptr<const RedirModule> CallRedirectionModule() {
  // The shared pointer keeps the binding alive while its module is fetched.
  const std::shared_ptr<const BoundRedirection> bound = ExportCallView::CallRedirection();
  return bound ? bound->module() : nullptr;
}

void UseCallRedirections() {
  static std::once_flag once;
  // The source is registered for the whole process, so the first view or lent view does it, once,
  // whichever thread it is on.
  std::call_once(once, [] { SetCallRedirectionSource(&CallRedirectionModule); });
}

}  // namespace

ExportCallView::ExportCallView() : outer_(t_innermost) {
  UseCallRedirections();
  t_innermost = this;
}

ExportCallView::~ExportCallView() { t_innermost = outer_; }

ExportCallView* ExportCallView::Current() { return t_innermost; }

const CBaseInfo* ExportCallView::CallDescription() {
  for (const ExportCallView* view = t_innermost; view; view = view->outer_) {
    if (view->describes_) return &view->description_;
  }
  return nullptr;
}

const ModelSettings* ExportCallView::CallSettings() {
  for (const ExportCallView* view = t_innermost; view; view = view->outer_) {
    if (view->readSettings_) return &view->settings_;
  }
  return nullptr;
}

bool ExportCallView::CallModules(ModuleSources* sources) {
  for (const ExportCallView* view = t_innermost; view; view = view->outer_) {
    if (view->modules_.held) {
      *sources = view->modules_.sources;
      return true;
    }
  }
  return false;
}

std::shared_ptr<const BoundRedirection> ExportCallView::CallRedirection() {
  for (const ExportCallView* view = t_innermost; view; view = view->outer_) {
    // The latest binding of the nearest view that has one wins; outer views count only while the
    // inner ones have none.
    if (!view->redirections_.empty()) return view->redirections_.back();
  }
  return nullptr;
}

void ExportCallView::SetDescription(const CBaseInfo& info) {
  description_ = info;
  describes_ = true;
}

void ExportCallView::SetSettings(const ModelSettings& settings) {
  settings_ = settings;
  readSettings_ = true;
}

ViewModules ExportCallView::ExchangeModules(const ViewModules& modules) {
  // Handing the returned value back later also restores "none held", and lookups then go on to the
  // outer view again.
  const ViewModules previous = modules_;
  modules_ = modules;
  return previous;
}

void ExportCallView::AddRedirection(std::shared_ptr<const BoundRedirection> bound) {
  // A null binding is ignored, so CallRedirection never finds an empty entry at the back.
  if (bound) redirections_.push_back(std::move(bound));
}

void ExportCallView::RemoveRedirection(const BoundRedirection* bound) {
  auto found = std::find_if(redirections_.begin(), redirections_.end(),
                            [bound](const std::shared_ptr<const BoundRedirection>& b) { return b.get() == bound; });
  if (found == redirections_.end()) return;
  // kept_ owns nothing, so it is reset before the entry goes; otherwise it could point to a
  // destroyed binding.
  if (kept_ == bound) kept_ = nullptr;
  redirections_.erase(found);
}

void ExportCallView::KeepRedirection(std::shared_ptr<const BoundRedirection> bound) {
  if (kept_) RemoveRedirection(kept_);
  // The address is taken before the move below empties `bound`. A null `bound` just drops the
  // binding kept so far.
  kept_ = bound.get();
  AddRedirection(std::move(bound));
}

LentCallView::LentCallView(ExportCallView* view) : previous_(t_innermost) {
  UseCallRedirections();
  // The lent view brings its outer views along, so the worker finds the same values as the call
  // that lends it.
  t_innermost = view;
}

LentCallView::~LentCallView() { t_innermost = previous_; }

}  // namespace pellark

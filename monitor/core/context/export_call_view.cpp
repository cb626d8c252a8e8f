#include "monitor/core/context/export_call_view.h"

namespace pellark {
namespace {

// A plain pointer: the views themselves live in the export calls' frames.
thread_local ExportCallView* t_innermost = nullptr;

}  // namespace

ExportCallView::ExportCallView() : outer_(t_innermost) { t_innermost = this; }

ExportCallView::~ExportCallView() { t_innermost = outer_; }

ExportCallView* ExportCallView::Current() { return t_innermost; }

const CBaseInfo* ExportCallView::CallDescription() {
  for (const ExportCallView* view = t_innermost; view; view = view->outer_) {
    if (view->describes_) return &view->description_;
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

void ExportCallView::SetDescription(const CBaseInfo& info) {
  description_ = info;
  describes_ = true;
}

ViewModules ExportCallView::ExchangeModules(const ViewModules& modules) {
  const ViewModules previous = modules_;
  modules_ = modules;
  return previous;
}

}  // namespace pellark

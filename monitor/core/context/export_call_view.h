// What one export's call has set up in the monitor context for itself: the
// printer description it made and the resource and bitmap modules it put
// in place. Exports run on their callers' threads, and several callers may
// be inside the library at once (a status window open on one thread while
// another asks for ink levels): each call reads back what it set up itself,
// whatever the other calls set meanwhile. The context's process-wide
// values still take every description and modules as before, for readers
// outside any export call.
//
// The export frame makes one view per call, on the call's thread; only that
// thread touches it. A view made within another on the same thread (an
// export called while a window of an export runs its message loop) reads
// the outer view's description and modules until it sets its own.
#pragma once

#include <windows.h>

#include "monitor/core/context/base_info.h"

namespace pellark {

// The modules texts, dialogs and pictures come from; null where none is
// set (the library's own module; for pictures, the resource module).
struct ModuleSources {
  HMODULE resource = nullptr;
  HMODULE bitmap = nullptr;
};

// A view's modules as they were, for a scope that puts them back.
struct ViewModules {
  bool held = false;
  ModuleSources sources;
};

class ExportCallView {
 public:
  // Becomes this thread's view until it is destroyed.
  ExportCallView();
  ~ExportCallView();
  ExportCallView(const ExportCallView&) = delete;
  ExportCallView& operator=(const ExportCallView&) = delete;

  // This thread's innermost view; null outside every export call.
  static ExportCallView* Current();

  // The description the calls of this thread set, innermost first; null
  // when none did (or outside every call).
  static const CBaseInfo* CallDescription();
  // The modules the calls of this thread put in place, innermost first;
  // false when none did.
  static bool CallModules(ModuleSources* sources);

  void SetDescription(const CBaseInfo& info);
  // Puts `modules` in place for this call; what was in place before.
  ViewModules ExchangeModules(const ViewModules& modules);

 private:
  ExportCallView* outer_;
  bool describes_ = false;
  CBaseInfo description_;
  ViewModules modules_;
};

}  // namespace pellark

// What one export's call has set up for itself: the printer description it
// made, the model settings it read, the resource and bitmap modules it put in place and the registry
// redirection libraries it bound. Exports run on their callers' threads,
// and several callers may be inside the library at once (a status window
// open on one thread while another asks for ink levels): each call reads
// back what it set up itself, whatever the other calls set meanwhile. The
// context's process-wide values still take every description, module and
// binding as before, for readers outside any export call.
//
// The export frame makes one view per call, on the call's thread; only that
// thread touches it, or a worker the call starts and waits for, which works
// in the call's view (LentCallView). A view made within another on the same
// thread (an export called while a window of an export runs its message
// loop) reads the outer view's description, modules and binding until it
// sets its own.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "monitor/core/context/base_info.h"
#include "monitor/core/context/model_settings.h"

namespace pellark {

class BoundRedirection;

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
  // The model settings the calls of this thread read, innermost first; null
  // when none did.
  static const ModelSettings* CallSettings();
  // The modules the calls of this thread put in place, innermost first;
  // false when none did.
  static bool CallModules(ModuleSources* sources);
  // The redirection binding the calls of this thread read through: the
  // latest the innermost call that bound one made; null when none did.
  static std::shared_ptr<const BoundRedirection> CallRedirection();

  void SetDescription(const CBaseInfo& info);
  void SetSettings(const ModelSettings& settings);
  // Puts `modules` in place for this call; what was in place before.
  ViewModules ExchangeModules(const ViewModules& modules);
  // A binding the call made for a scope of its own, until it is removed.
  void AddRedirection(std::shared_ptr<const BoundRedirection> bound);
  void RemoveRedirection(const BoundRedirection* bound);
  // The binding the call's description keeps, in place of the one it kept
  // before; it lasts as long as the call.
  void KeepRedirection(std::shared_ptr<const BoundRedirection> bound);

 private:
  friend class LentCallView;
  ExportCallView* outer_;
  bool describes_ = false;
  CBaseInfo description_;
  bool readSettings_ = false;
  ModelSettings settings_;
  ViewModules modules_;
  std::vector<std::shared_ptr<const BoundRedirection>> redirections_;  // latest last
  const BoundRedirection* kept_ = nullptr;  // the description's, among them
};

// Makes a call's view the calling thread's for its scope: the call started
// this thread and waits for it, so only one of the two uses the view at a
// time.
class LentCallView {
 public:
  explicit LentCallView(ExportCallView* view);
  ~LentCallView();
  LentCallView(const LentCallView&) = delete;
  LentCallView& operator=(const LentCallView&) = delete;

 private:
  ExportCallView* previous_;
};

}  // namespace pellark

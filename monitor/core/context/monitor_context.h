// The status library's process-wide state: the description of the printer
// the exports work for, the model settings its windows read, the modules
// resources come from, the window table mapping of this process's window,
// the driver key of the last information export and the monitoring period.
// Several threads (exports, status windows, their workers) use it: every
// field sits under one lock, is copied out under it, and the lock is never
// held while anything else runs. Inside an export's call the description,
// the model settings and the modules read are those the call set up
// itself, when it did
// (export_call_view.h); the process-wide values take every call's too.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/context/base_info.h"
#include "monitor/core/context/export_call_view.h"
#include "monitor/core/context/model_settings.h"

namespace pellark {

class CMonitorContext {
 public:
  CMonitorContext();
  virtual ~CMonitorContext();
  CMonitorContext(const CMonitorContext&) = delete;
  CMonitorContext& operator=(const CMonitorContext&) = delete;

  // Runs the description's steps on a copy of the description this call
  // reads and stores the result, process-wide and as the call's own; the
  // state (-1, 0 or 1).
  int SetPrinterInformation(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                            const std::wstring& model, const std::wstring& profile, const std::wstring& resource,
                            int* created);
  // The description the current export call set; else (outside a call, or
  // a call that set none) the process-wide one.
  CBaseInfo BaseInfo() const;
  // Takes `info` as the whole description, process-wide and as the call's
  // own: whatever it leaves empty is empty afterwards, never a former
  // printer's value.
  void ReplaceBaseInfo(const CBaseInfo& info);
  int IsEnablePrnInfo() const;

  // Reads the model settings from the profile's section and stores them,
  // process-wide and as the call's own.
  void ReadModelSettings(const std::wstring& section, const std::wstring& profile);
  // The settings the current export call read; else the process-wide ones.
  ModelSettings Settings() const;

  int32_t LastStatusNo() const;
  void SetLastStatusNo(int32_t value);
  int32_t IsNt() const { return nt_; }

  HMODULE GetModuleHandle() const;
  // The modules read are the current export call's (ModuleSourceScope),
  // else the process-wide ones.
  HMODULE GetResourceModule() const;
  // Set process-wide, in place of whatever is there.
  void SetResourceModule(HMODULE module);
  // The bitmap module, else the resource module.
  HMODULE GetBitmapModule() const;
  void SetBitmapModule(HMODULE module);
  using ModuleSources = pellark::ModuleSources;
  // The two modules as this thread reads them (null where none is set).
  ModuleSources Sources() const;

  // The process-wide half of ModuleSourceScope: `sources` become the
  // process-wide modules; at their removal the process-wide modules are
  // again those in place before, or, when that was a scope that has ended
  // meanwhile (on another thread), what that scope found. So they never
  // name a library a scope has freed.
  uint64_t InstallModuleSources(ModuleSources sources);
  void RemoveModuleSources(uint64_t id);

  // The window table mapping of this process's registered window.
  void KeepTableMapping(common::UniqueHandle mapping);
  common::UniqueHandle TakeTableMapping();
  bool HoldsTableMapping() const;

  // The driver key of the printer the last information export worked for.
  std::wstring CommonKey() const;
  void SetCommonKey(const std::wstring& key);
  // The monitoring period in seconds.
  int32_t TimerDef() const;
  void SetTimerDef(int32_t seconds);

 private:
  mutable std::mutex lock_;
  int32_t lastStatusNo_ = -1;
  ModelSettings settings_;
  const int32_t nt_;
  // A scope's modules in place process-wide, and what it found there.
  struct Installed {
    uint64_t id = 0;
    ModuleSources found;
    uint64_t foundOwner = 0;  // the scope `found` came from; 0 set directly
  };

  CBaseInfo baseInfo_;
  ModuleSources modules_;  // null resource: the own module
  uint64_t modulesOwner_ = 0;  // the scope whose modules are in place; 0 set directly
  std::vector<Installed> installed_;
  uint64_t lastInstalled_ = 0;
  common::UniqueHandle tableMapping_;
  std::wstring commonKey_;
  int32_t timerDef_ = 0;
};

// Makes `resource` the source of texts loaded without an explicit library,
// and `bitmap` (when not null) the source of pictures, for its scope; puts
// back what was there on every exit, before the caller frees the libraries.
// Inside an export call they are the call's own modules, which other
// threads' scopes do not change; process-wide they are the latest scope's
// still in place (CMonitorContext::InstallModuleSources). A scope ends on
// the thread that made it.
class ModuleSourceScope {
 public:
  // Null `resource` or `bitmap`: the one this thread's export call put in
  // place itself stays; none (the own module, pictures from the resource
  // module) where it put none or the thread is in no call. A scope never
  // takes the process-wide modules, which may be another thread's.
  ModuleSourceScope(CMonitorContext& context, HMODULE resource, HMODULE bitmap);
  // Exactly `sources`: a null bitmap means none (pictures from the resource
  // module).
  ModuleSourceScope(CMonitorContext& context, ModuleSources sources);
  ~ModuleSourceScope();
  ModuleSourceScope(const ModuleSourceScope&) = delete;
  ModuleSourceScope& operator=(const ModuleSourceScope&) = delete;

 private:
  CMonitorContext& context_;
  uint64_t installed_;
  ExportCallView* view_;
  ViewModules viewPrevious_;
};

// The one context of the process, made at its first use.
CMonitorContext& GetMonitorContext();

// The library's own module, stored by the library entry (nothing else
// happens there).
void SetOwnModule(HMODULE module);
HMODULE OwnModule();

}  // namespace pellark

// The status library's process-wide state: the description of the printer
// the exports work for, the model settings its windows read, the modules
// resources come from, the window table mapping of this process's window,
// the driver key of the last information export and the monitoring period.
// Several threads (exports, status windows, their workers) use it: every
// field sits under one lock, is copied out under it, and the lock is never
// held while anything else runs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "common/win32/unique_handle.h"
#include "monitor/core/context/base_info.h"

namespace pellark {

struct ModelSettings {
  int32_t INKCOLORNUM = 4;
  int32_t SetupUtility = 0;
  int32_t Language = 0;
  int32_t SendRScommand = 0;
  int32_t CommErrDisableTime = 0;
  int32_t MaintenanceTankNum = 0;
  int32_t InkTankViewCtrl = 0;
};

class CMonitorContext {
 public:
  CMonitorContext();
  virtual ~CMonitorContext();
  CMonitorContext(const CMonitorContext&) = delete;
  CMonitorContext& operator=(const CMonitorContext&) = delete;

  // Runs the description's steps on a copy and stores the result; the
  // state (-1, 0 or 1).
  int SetPrinterInformation(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                            const std::wstring& model, const std::wstring& profile, const std::wstring& resource,
                            int* created);
  CBaseInfo BaseInfo() const;
  // Takes `info` as the whole description: whatever it leaves empty is empty
  // afterwards, never a former printer's value.
  void ReplaceBaseInfo(const CBaseInfo& info);
  int IsEnablePrnInfo() const;

  // Reads the model settings from the profile's section.
  void ReadModelSettings(const std::wstring& section, const std::wstring& profile);
  ModelSettings Settings() const;

  int32_t LastStatusNo() const;
  void SetLastStatusNo(int32_t value);
  int32_t IsNt() const { return nt_; }

  HMODULE GetModuleHandle() const;
  HMODULE GetResourceModule() const;
  void SetResourceModule(HMODULE module);
  // The bitmap module, else the resource module.
  HMODULE GetBitmapModule() const;
  void SetBitmapModule(HMODULE module);
  // The two modules as set (null where none is), for a scope that puts
  // them back.
  struct ModuleSources {
    HMODULE resource = nullptr;
    HMODULE bitmap = nullptr;
  };
  ModuleSources ExchangeModuleSources(ModuleSources sources);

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
  CBaseInfo baseInfo_;
  HMODULE resource_ = nullptr;  // null: the own module
  HMODULE bitmap_ = nullptr;
  common::UniqueHandle tableMapping_;
  std::wstring commonKey_;
  int32_t timerDef_ = 0;
};

// Makes `resource` the source of texts loaded without an explicit library,
// and `bitmap` (when not null) the source of pictures, for its scope; puts
// back what was there on every exit, before the caller frees the libraries.
class ModuleSourceScope {
 public:
  ModuleSourceScope(CMonitorContext& context, HMODULE resource, HMODULE bitmap);
  ~ModuleSourceScope();
  ModuleSourceScope(const ModuleSourceScope&) = delete;
  ModuleSourceScope& operator=(const ModuleSourceScope&) = delete;

 private:
  CMonitorContext& context_;
  CMonitorContext::ModuleSources previous_;
};

// The one context of the process, made at its first use.
CMonitorContext& GetMonitorContext();

// The library's own module, stored by the library entry (nothing else
// happens there).
void SetOwnModule(HMODULE module);
HMODULE OwnModule();

}  // namespace pellark

/*
 * Fills in the description of a printer in steps, each resting on the ones before: the four names,
 * the registry redirection, the profile, then the resource library and the other paths. The state
 * starts at -1 and rises as steps succeed, so a return on the way reports how far the call came.
 * Callers go by that state, since the fields alone do not tell a failed call from a partial one.
 */
#include "monitor/core/context/base_info.h"

#include "monitor/core/context/redirection_binding.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/install/res_path.h"
#include "monitor/core/registry/redir_library.h"
#include "monitor/core/targets/monitoring_target.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {

// Clears what is worked out from the names, not the four names themselves; these keep their former
// values when a call is refused for an empty argument.
void CBaseInfo::ClearDerived() {
  ProfileName.clear();
  ResourceName.clear();
  BmpResName.clear();
  CurrentUserKey.clear();
  InstallPath.clear();
  RkvDriverKey.clear();
  UtilityDllName.clear();
}

int CBaseInfo::SetPrinterInformation(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                                     const std::wstring& model, const std::wstring& profile,
                                     const std::wstring& resource, int* created) {
  CTraceScope trace(L"CBaseInfo::SetPrinterInformation");
  if (created) *created = 0;
  state_ = kBaseInfoNotSet;
  ClearDerived();
  if (printer.empty() || driver.empty() || port.empty() || model.empty()) return state_;
  PrinterName = printer;
  DriverName = driver;
  PortName = port;
  ModelID = model;
  // Bound before the lookups below. If it fails the state stays -1, although the four names are
  // already the new ones.
  if (ProcessRedirection().Keep(kRedirByDriver, driver) < 0) return state_;
  state_ = kBaseInfoNoResource;

  if (!profile.empty()) {
    ProfileName = profile;
  } else if (!GetProfilePath(ProfileName, driver, model, printer)) {
    ProfileName.clear();
    // Without a profile the result is 0 and everything after it stays empty; no monitoring target
    // is ensured either.
    return state_;
  }
  if (!resource.empty()) {
    // A path passed in is taken as it is, without a lookup.
    ResourceName = resource;
    state_ = kBaseInfoWithResource;
  } else if (GetResPath(ResourceName, driver, model, printer)) {
    state_ = kBaseInfoWithResource;
  }
  GetBmpDllPath(BmpResName, driver, model, printer);
  int kind = 0;
  EnsureMonitoringTarget(printer, port, model, kind, CurrentUserKey, created);
  GetInstallPath(InstallPath, driver, model, printer);
  RkvDriverKey = DriverKeyPath(driver);
  // No install folder, no utility library: nothing is named relative to the
  // current folder.
  const std::wstring utility = ReadProfileText(ProfileName, model.c_str(), L"UTILITY");
  if (!InstallPath.empty() && !utility.empty()) {
    std::wstring folder = InstallPath;
    if (folder.back() != L'\\') folder += L'\\';
    UtilityDllName = folder + utility;
  }
  trace.Printf(L"ProfileName : %ls\n", ProfileName.c_str());
  trace.Printf(L"BmpResName : %ls\n", BmpResName.c_str());
  trace.Printf(L"CurrentUserKey : %ls\n", CurrentUserKey.c_str());
  trace.Printf(L"InstallPath : %ls\n", InstallPath.c_str());
  trace.Printf(L"RkvDriverKey : %ls\n", RkvDriverKey.c_str());
  trace.Printf(L"UtilityDllName : %ls\n", UtilityDllName.c_str());
  return state_;
}

}  // namespace pellark

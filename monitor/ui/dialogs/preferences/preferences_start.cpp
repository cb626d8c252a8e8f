/*
 * Picks one of two dialog classes for a printer, hands it the printer's names and paths through
 * its fields, loads its resources, runs it modally and turns the way it closed into a result code.
 * The fields are set before LoadResource, which reads them to find the libraries, and DoModal runs
 * only once IsInitialized reports success. The start-up entry and the tray agent are touched only
 * after IDOK.
 */
#include "monitor/ui/dialogs/preferences/preferences_start.h"

#include <memory>

#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/core/tray_install/startup_entry.h"
#include "monitor/ui/dialogs/preferences/preferences_dialog.h"
#include "monitor/ui/dialogs/preferences/preferences_model.h"

namespace pellark {

int StatusMonitorSetting(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                         const std::wstring& model, const std::wstring& datFile, const std::wstring& resource) {
  CTraceScope trace(L"StatusMonitorSetting");
  CDatReader data;
  const std::wstring library = data.GetPrivateRegString(printer, DriverKeyPath(driver), L"SMRT_DURVAN");
  trace.Printf(L"Smart DURVAN dll = %ls\n", library.c_str());
  const bool libraryExists = !library.empty() && FileExists(library) == 1;
  // The profile is consulted only when the driver names no library; a named library, present or
  // missing, leaves the site number empty.
  const std::wstring siteNumber =
      library.empty() && !datFile.empty() ? ReadProfileText(datFile, model.c_str(), L"DurvanJpSiteNum") : L"";

  std::unique_ptr<CRkvEnvDlg> dialog;
  if (UsesInkOrderPreferences(library, libraryExists, siteNumber)) {
    dialog = std::make_unique<CRkvEnvDlg2>(nullptr);
  } else {
    dialog = std::make_unique<CRkvEnvDlg>(nullptr);
  }
  dialog->PrinterName = printer;
  dialog->DriverName = driver;
  dialog->PortName = port;
  dialog->ModelID = model;
  dialog->ProfilePath = datFile;
  dialog->ResourcePath = resource;
  dialog->LoadResource();
  if (dialog->IsInitialized() == 0) return kPreferencesNotBuilt;

  switch (dialog->DoModal()) {
    case IDOK: {
      const int flag = dialog->GetTrayIconEnable();
      RegStartupEntry(flag, printer, driver, port, model);
      StartTrayIconExe(flag, printer, driver, port, model);
      return kPreferencesConfirmed;
    }
    case IDCANCEL:
      return kPreferencesCancelled;
    default:
      return kPreferencesEndedOtherwise;
  }
}

}  // namespace pellark

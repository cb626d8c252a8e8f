// CallPackagePopUp: one popup per printer and ink, over the printer's
// record, its driver's data file and the model's resource and bitmap
// libraries, all given back on every exit.
#include <memory>

#include "common/win32/library_loader.h"
#include "common/win32/resource_string.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/cartridge/win32_cartridge_sources.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/context/redirection_binding.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/language.h"
#include "monitor/core/registry/redir_library.h"
#include "monitor/core/registry/redir_reg_key.h"
#include "monitor/core/targets/monitoring_target.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/package_popup/package_popup_dialog.h"

namespace pellark {
namespace {

// The answer until another source is put into the seam. An empty site number makes
// CallPackagePopUp choose the first version of the popup.
class NoSiteNumber : public PackageSiteNumber {
 public:
  std::wstring SiteNumber(const std::wstring&, const std::wstring&, const std::wstring&) override {
    return std::wstring();
  }
};

}  // namespace

// Asks for ownership at once. When the name already exists, CreateMutexW still returns a handle
// but gives no ownership, and only the last error tells the two cases apart, so it is read
// straight after the create. A null handle leaves both Created() and Existed() false.
PackagePopupMutex::PackagePopupMutex(const std::wstring& name)
    : handle_(::CreateMutexW(nullptr, TRUE, name.c_str())) {
  existed_ = handle_ && ::GetLastError() == ERROR_ALREADY_EXISTS;
}

// Only the maker owns the mutex, so only it releases. Ownership belongs to a thread: the object
// must be destroyed on the thread that made it.
PackagePopupMutex::~PackagePopupMutex() {
  if (handle_ && !existed_) ::ReleaseMutex(handle_.get());
}

common::SeamSlot<PackageSiteNumber>& PackageSiteNumberSeam() {
  // Built before the slot that refers to it, and so destroyed after it.
  static NoSiteNumber none;
  static common::SeamSlot<PackageSiteNumber> slot(none);
  return slot;
}

int CallPackagePopUp(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                     const std::wstring& modelId, const std::wstring& inkNumber, const std::wstring& inkStatus) {
  // The arguments are traced before they are checked, so a refused call shows in the log too.
  CTraceScope trace(L"CallPackagePopUp() : start");
  trace.Printf(L"csPrinterName = %ls\n", printer.c_str());
  trace.Printf(L"csDriverName = %ls\n", driver.c_str());
  trace.Printf(L"csPortName = %ls\n", port.c_str());
  trace.Printf(L"csMdlID = %ls\n", modelId.c_str());
  trace.Printf(L"csInkNumber = %ls\n", inkNumber.c_str());
  trace.Printf(L"csInkStatus = %ls\n", inkStatus.c_str());
  // An empty status must be stopped here, since PackageStatusWord would turn it into "End".
  if (printer.empty() || driver.empty() || port.empty() || modelId.empty() || inkNumber.empty() ||
      inkStatus.empty()) {
    return 0;
  }
  // The ink number names a key below the printer's: one with a backslash
  // would name another key.
  if (!IsValidInkNumber(inkNumber)) return 0;

  // Set up before the first registry access below, and kept until the function returns.
  ScopedRedirection redirection(kRedirByDriver, driver);
  if (redirection.failed()) return 0;

  InkPackageContext context;
  int kind = 0;
  if (EnsureMonitoringTarget(printer, port, modelId, kind, context.printerKey, nullptr) != 0) return 0;
  {
    // The printer's key must exist, but its "Disable" value need not: a missing value reads as 0
    // and the popup goes on.
    CRedirRegKey key(HKEY_CURRENT_USER, PackagePrinterKey(context.printerKey).c_str(), false, KEY_READ);
    if (!key.IsOpen() || key.QueryDwordValue(L"Disable", 0) == 1) return 0;
  }

  // Held until the function returns, which is after DoModal, so a second call for the same printer
  // and ink finds the name taken as long as the popup is open.
  PackagePopupMutex mutex(PackagePopupMutexName(printer, inkNumber));
  if (mutex.Existed()) {
    trace.Printf(L"OpenMutex success !!\n");
    return 0;
  }
  if (!mutex.Created()) {
    trace.Printf(L"CreateMutex failed !!\n");
    return 0;
  }

  CDatReader data;
  const std::wstring driverKey = DriverKeyPath(driver);
  const std::wstring installPath = data.GetPrivateRegString(printer, driverKey, driver_value::kInstallPath);
  const std::wstring dataModel = data.GetPrivateRegString(printer, driverKey, L"ModelID");
  std::wstring profile = data.GetPrivateRegString(printer, driverKey, L"Profile");
  // Without a "Profile" value of its own, the driver gets the one stored per model, where the
  // model id is both the last part of the key and the name of the value.
  if (profile.empty() && !dataModel.empty()) {
    profile = data.GetPrivateRegString(printer, L"Software\\NAVIR\\RKV3\\Profile\\" + dataModel, dataModel);
  }
  if (installPath.empty() || dataModel.empty() || profile.empty()) return 0;

  std::wstring resourceName;
  if (GetLanguageString(L"RESDLL", resourceName, profile) != 0 || resourceName.empty()) return 0;
  // Both libraries are declared before the source scope and the popup. Locals are destroyed in
  // reverse order, so the popup goes first, then the scope, and the libraries last.
  common::UniqueModule resources = common::LoadOutsideModule(installPath + L"\\" + resourceName);
  const std::wstring bitmapName = Win32ProfileReader().ReadString(profile, dataModel, L"BMPDLL", MAX_PATH);
  // An empty name must not reach the loader, as the path would then be just the folder. It gives
  // an empty module, which ends the call below.
  common::UniqueModule bitmaps =
      bitmapName.empty() ? common::UniqueModule() : common::LoadOutsideModule(installPath + L"\\" + bitmapName);
  if (!resources || !bitmaps) return 0;
  context.resources = resources.get();
  context.bitmaps = bitmaps.get();
  // Texts loaded without a library come from the model's library while the
  // popup runs, and from what they came from before on every exit.
  ModuleSourceScope sources(GetMonitorContext(), resources.get(), bitmaps.get());

  PackagePopupFields fields;
  fields.printer = printer;
  fields.driver = driver;
  fields.port = port;
  fields.inkNumber = inkNumber;
  // The ordering address gets the model id read from the driver's data, while the site number is
  // asked for with the caller's modelId.
  fields.modelId = dataModel;
  fields.siteNumber = PackageSiteNumberSeam().Active().SiteNumber(printer, modelId, profile);
  trace.Printf(L"csSiteNo = %ls\n", fields.siteNumber.c_str());
  common::LoadResourceString(resources.get(), IDS_PACKAGE_URL, &fields.urlTemplate);
  trace.Printf(L"csUrl(for resource) = %ls\n", fields.urlTemplate.c_str());
  const bool hasV2 = ::FindResourceW(resources.get(), MAKEINTRESOURCEW(IDD_PACKAGE_POPUP2), RT_DIALOG) != nullptr;
  const bool hasTable = ::FindResourceW(resources.get(), MAKEINTRESOURCEW(IDR_INK_PACKAGE_TABLE), RT_RCDATA) != nullptr;
  trace.Printf(L"hDlgV2Rsrc(for resource) = %d\n", hasV2 ? 1 : 0);
  trace.Printf(L"hInkTblRsrc(for resource) = %d\n", hasTable ? 1 : 0);

  std::unique_ptr<CPackagePopupBase> popup;
  // The second version needs all four: site number, address template, dialog and table. If one is
  // missing, the first version runs.
  if (!fields.siteNumber.empty() && !fields.urlTemplate.empty() && hasV2 && hasTable) {
    trace.Printf(L"Execute DURVAN Version 2\n");
    // The version must be settled before the status word. "LH" becomes "Low2" here, but "End" in
    // the first version, where it also turns printing off.
    fields.statusWord = PackageStatusWord(inkStatus, 2);
    popup = std::make_unique<CPackagePopupV2>(context, fields);
  } else {
    trace.Printf(L"Execute DURVAN Version 1\n");
    fields.statusWord = PackageStatusWord(inkStatus, 1);
    popup = std::make_unique<CPackagePopupV1>(context, fields);
  }
  // How the popup ended does not reach the caller.
  popup->DoModal();
  return 0;
}

}  // namespace pellark

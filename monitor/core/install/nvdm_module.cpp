/*
 * Loads the settings library and binds its procedures in the constructor, and separately works out
 * the help file from the driver data file and the profile. The two halves share the stored driver,
 * model and printer names, but the help lookup never checks loaded_, so it also works when the
 * library is absent.
 */
#include "monitor/core/install/nvdm_module.h"

#include "common/win32/library_loader.h"
#include "monitor/core/install/driver_data_file.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/install/language.h"
#include "monitor/core/install/nvdm_types.h"

namespace pellark {

CNvdmModule::CNvdmModule(const std::wstring& driver, const std::wstring& model, const std::wstring& printer,
                         const std::wstring& fourth)
    : driver_(driver), model_(model), printer_(printer), fourth_(fourth) {
  std::wstring folder;
  // Without an install folder the bare name is taken from the system folder.
  const std::wstring path =
      GetInstallPath(folder, driver_, model_, printer_) ? folder + kNvdmLibraryName : std::wstring(kNvdmLibraryName);
  module_ = common::LoadOutsideModule(path);
  if (!module_) return;
  for (size_t i = 0; i < 12; ++i) {
    procedures_[i] = ::GetProcAddress(module_.get(), kNvdmProcedureNames[i]);
    // One missing procedure ends the binding: the library stays held and earlier pointers stay
    // set, but loaded_ remains false.
    if (!procedures_[i]) return;
  }
  loaded_ = true;
}

std::wstring CNvdmModule::GetHelpFilePath(const wchar_t* profile) const {
  std::wstring dataFile;
  std::wstring ownHelp;
  // The driver's own help file is fetched first, because a failed step below falls through to it.
  const bool haveDataFile = GetDriverDataFile(printer_, dataFile, nullptr, &ownHelp);
  std::wstring helpKey;
  // The name is found in two steps: "VifHelpFile" yields a key such as HELPKEY, and the data
  // file's value under that key is the file name. GetLanguageString reports success as 0.
  if (profile && profile[0] && GetLanguageString(L"VifHelpFile", helpKey, profile) == 0 && haveDataFile) {
    const std::wstring name = ReadDriverDataKey(dataFile, helpKey.c_str());
    std::wstring folder;
    if (!name.empty() && GetInstallPath(folder, driver_, model_, printer_) && FitsPathBuffer(folder + name)) {
      return folder + name;
    }
  }
  return ownHelp;
}

}  // namespace pellark

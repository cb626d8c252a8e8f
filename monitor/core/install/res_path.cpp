/*
 * Tries up to two sources for the resource library and returns the first usable path: the optional
 * module if the caller allows it, then the profile combined with the install folder.
 */
#include "monitor/core/install/res_path.h"

#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/install/language.h"
#include "monitor/core/install/qrx_module.h"

namespace pellark {

int GetResPath(std::wstring& out, const std::wstring& driver, const std::wstring& model, const std::wstring& printer,
               ResPathLookup lookup) {
  out.clear();
  if (lookup == ResPathLookup::kOptionalModuleFirst) {
    // Released before the profile is asked.
    QrxModule qrx(printer, driver, model);
    if (qrx.IsLoaded()) {
      wchar_t path[kPathBufferChars] = {};
      uint32_t size = kPathBufferChars;
      // An empty answer or a file that does not exist is no failure; the search goes on with the
      // profile.
      if (qrx.GetUiResourcePath(path, &size) == 1 && path[0] && FileExists(path)) {
        out = path;
        return 1;
      }
    }
  }
  std::wstring profile;
  std::wstring resDll;
  std::wstring folder;
  // All three lookups must succeed, and `out` stays empty until the path is complete. Unlike the
  // module's answer, this path is not tested for existence here.
  if (!GetProfilePath(profile, driver, model, printer)) return 0;
  if (GetLanguageString(L"ResDll", resDll, profile) != 0) return 0;
  if (!GetInstallPath(folder, driver, model, printer)) return 0;
  const std::wstring path = folder + resDll;
  if (!FitsPathBuffer(path)) return 0;
  out = path;
  return 1;
}

}  // namespace pellark

/*
 * Builds the paths of an installation's files from driver key values, the install folder and the
 * profile. GetInstallPath is the base: InInstallFolder joins a bare file name to its result, and
 * nearly every other path falls back on or goes through that join. The library paths take one step
 * more, since the file name is first read from the profile that GetProfilePath finds. Results
 * leave through Take or a callee that uses it, which keeps the rule of an empty text with every 0.
 */
#include "monitor/core/install/install_paths.h"

#include <windows.h>

#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_values.h"

namespace pellark {
namespace {

// `path` is a copy, so clearing `out` first cannot destroy it even if a caller passes the same
// string for both. The longest path accepted has 259 units.
int Take(std::wstring& out, std::wstring path) {
  out.clear();
  if (path.empty() || !FitsPathBuffer(path)) return 0;
  out = std::move(path);
  return 1;
}

// The install folder's file `name`, tested or not.
int InInstallFolder(std::wstring& out, const std::wstring& name, bool mustExist, const std::wstring& driver,
                    const std::wstring& model, const std::wstring& printer) {
  out.clear();
  std::wstring folder;
  if (name.empty() || !GetInstallPath(folder, driver, model, printer)) return 0;
  // GetInstallPath ends the folder with a backslash, so the name is simply appended.
  std::wstring path = folder + name;
  if (mustExist && !FileExists(path)) return 0;
  return Take(out, std::move(path));
}

int ProfileLibraryPath(std::wstring& out, const wchar_t* key, const std::wstring& driver, const std::wstring& model,
                       const std::wstring& printer) {
  out.clear();
  std::wstring profile;
  if (!GetProfilePath(profile, driver, model, printer)) return 0;
  // The model id doubles as the section name in the profile. A missing key gives an empty name,
  // which InInstallFolder turns into 0.
  const std::wstring name = ReadProfileText(profile, model.c_str(), key);
  return InInstallFolder(out, name, false, driver, model, printer);
}

}  // namespace

// A value of exactly 259 units looks the same as a cut one and is dropped too, so the longest text
// returned has 258 units, one fewer than FitsPathBuffer allows.
std::wstring ReadProfileText(const std::wstring& profile, const wchar_t* section, const wchar_t* key) {
  wchar_t buffer[kPathBufferChars] = {};
  if (profile.empty() || !section || !key) return std::wstring();
  const DWORD n = ::GetPrivateProfileStringW(section, key, L"", buffer, kPathBufferChars, profile.c_str());
  // A value cut to the buffer comes back with length size - 1.
  if (n >= kPathBufferChars - 1) return std::wstring();
  return std::wstring(buffer, n);
}

int GetInstallPath(std::wstring& out, const std::wstring& driver, const std::wstring& model,
                   const std::wstring& printer) {
  out.clear();
  std::wstring folder;
  if (!GetDriverKeyValue(folder, driver_value::kInstallPath, driver, model, printer)) return 0;
  // "C:\App\" and "C:\App" both become "C:\App" for the existence test, and the backslash is put
  // back at the end. back() is valid because GetDriverKeyValue gives 1 only for a non-empty text.
  if (folder.back() == L'\\') folder.pop_back();
  if (folder.empty() || !FileExists(folder)) return 0;
  return Take(out, folder + L'\\');
}

int GetDriverFilePath(std::wstring& out, const wchar_t* valueName, const wchar_t* defaultFile,
                      const std::wstring& driver, const std::wstring& model, const std::wstring& printer) {
  out.clear();
  std::wstring value;
  // The value is taken as a whole path and not joined to the install folder; only the default name
  // is.
  if (GetDriverKeyValue(value, valueName, driver, model, printer) && FileExists(value)) return Take(out, value);
  return InInstallFolder(out, defaultFile ? defaultFile : L"", true, driver, model, printer);
}

int GetIconExePath(std::wstring& out, const std::wstring& driver, const std::wstring& model,
                   const std::wstring& printer) {
  return GetDriverFilePath(out, driver_value::kIconExe, driver_value::kDefaultIconExe, driver, model, printer);
}

int GetRunExePath(std::wstring& out, const std::wstring& driver, const std::wstring& model,
                  const std::wstring& printer) {
  return GetDriverFilePath(out, driver_value::kRunExe, driver_value::kDefaultRunExe, driver, model, printer);
}

int GetEnvExePath(std::wstring& out, const std::wstring& driver, const std::wstring& model,
                  const std::wstring& printer) {
  return GetDriverFilePath(out, driver_value::kEnvExe, driver_value::kDefaultEnvExe, driver, model, printer);
}

int GetRkvServiceExePath(std::wstring& out, const std::wstring& driver, const std::wstring& model,
                         const std::wstring& printer) {
  std::wstring name;
  if (!GetDriverKeyValue(name, driver_value::kServiceName, driver, model, printer)) {
    // An empty driver or model also lands here, but InInstallFolder then fails on the same
    // arguments.
    name = driver_value::kDefaultServiceName;
  }
  return InInstallFolder(out, name, false, driver, model, printer);
}

int GetProfilePath(std::wstring& out, const std::wstring& driver, const std::wstring& model,
                   const std::wstring& printer) {
  out.clear();
  if (driver.empty() || model.empty()) return 0;
  // The empty default makes the install folder fallback fail, so a missing file leads on to the
  // per-model entry below.
  if (GetDriverFilePath(out, driver_value::kProfile, L"", driver, model, printer)) return 1;
  CDatReader reader;
  std::wstring value = printer.empty() ? reader.GetPrivateRegStringByDriver(driver, kProfileKeyPath, model)
                                       : reader.GetPrivateRegString(printer, kProfileKeyPath, model);
  return Take(out, std::move(value));
}

int GetPrnDllPath(std::wstring& out, const std::wstring& driver, const std::wstring& model,
                  const std::wstring& printer) {
  return ProfileLibraryPath(out, L"PrnDll", driver, model, printer);
}

int GetBmpDllPath(std::wstring& out, const std::wstring& driver, const std::wstring& model,
                  const std::wstring& printer) {
  return ProfileLibraryPath(out, L"BmpDll", driver, model, printer);
}

}  // namespace pellark

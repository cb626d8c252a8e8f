// The installation's files for a printer: the install folder, the programs
// named by the driver key (with their defaults), the profile, and the
// per-model status and bitmap libraries the profile names. Each function
// takes the driver name, the model id and the printer name (which may be
// empty: the status data file is then found through the driver); each gives
// 1 with the path, or 0 with an empty text. A path that does not fit the path
// buffer is a failure.
#pragma once

#include <string>

namespace pellark {

// "InstallPath" with exactly one trailing backslash; 1 only when the folder
// exists.
int GetInstallPath(std::wstring& out, const std::wstring& driver, const std::wstring& model,
                   const std::wstring& printer);

// The value when it names an existing file; else the install folder's
// `defaultFile` when that exists (never for an empty default).
int GetDriverFilePath(std::wstring& out, const wchar_t* valueName, const wchar_t* defaultFile,
                      const std::wstring& driver, const std::wstring& model, const std::wstring& printer);
int GetIconExePath(std::wstring& out, const std::wstring& driver, const std::wstring& model,
                   const std::wstring& printer);
int GetRunExePath(std::wstring& out, const std::wstring& driver, const std::wstring& model,
                  const std::wstring& printer);
int GetEnvExePath(std::wstring& out, const std::wstring& driver, const std::wstring& model,
                  const std::wstring& printer);
// The install folder's "RKVSRV_NAME" (default "quarnel.EXE"); not tested for
// existence.
int GetRkvServiceExePath(std::wstring& out, const std::wstring& driver, const std::wstring& model,
                         const std::wstring& printer);

// The profile: the driver key's "Profile" when that file exists, else the
// model's entry under "Software\NAVIR\RKV3\Profile" (not tested).
int GetProfilePath(std::wstring& out, const std::wstring& driver, const std::wstring& model,
                   const std::wstring& printer);

// The install folder followed by the model section's "PrnDll" / "BmpDll" of
// the profile. Without an install folder there is no path: a library named
// relative to the current folder is never loaded.
int GetPrnDllPath(std::wstring& out, const std::wstring& driver, const std::wstring& model,
                  const std::wstring& printer);
int GetBmpDllPath(std::wstring& out, const std::wstring& driver, const std::wstring& model,
                  const std::wstring& printer);

// A text of the profile (GetPrivateProfileStringW into a path buffer); empty
// when missing or when it fills the buffer.
std::wstring ReadProfileText(const std::wstring& profile, const wchar_t* section, const wchar_t* key);

}  // namespace pellark

// The driver's values: the names the status library asks the driver key
// for, the buffer rule every path and name follows, and the readers of one
// value through the status data file (located through the printer when one
// is named, else through the driver).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pellark {

// Paths and names live in buffers of 260 UTF-16 units with the terminator; a
// longer text counts as missing.
constexpr size_t kPathBufferChars = 260;
inline bool FitsPathBuffer(const std::wstring& text) { return text.size() < kPathBufferChars; }

constexpr wchar_t kDriverKeyPrefix[] = L"Software\\NAVIR\\RKV3\\Driver\\";
constexpr wchar_t kProfileKeyPath[] = L"Software\\NAVIR\\RKV3\\Profile";
// The driver data file's section that names the optional modules.
constexpr wchar_t kDriverInfoSection[] = L"User Mode Printer Driver Information";

// Values of the driver key and, where this library applies one, the default.
namespace driver_value {
constexpr wchar_t kInstallPath[] = L"InstallPath";
constexpr wchar_t kModelId[] = L"ModelID";
constexpr wchar_t kProfile[] = L"Profile";
constexpr wchar_t kIconExe[] = L"K_SICN";
constexpr wchar_t kRunExe[] = L"K_SRUN";
constexpr wchar_t kEnvExe[] = L"K_SENV";
constexpr wchar_t kRcvExe[] = L"K_SRCV";
constexpr wchar_t kServiceName[] = L"RKVSRV_NAME";
constexpr wchar_t kServiceInternalName[] = L"RKVSRV_INTERNALNAME";
constexpr wchar_t kDuoapi32[] = L"DUOAPI32";
constexpr wchar_t kDuoapiVersion[] = L"DUOAPI_VERSION";
constexpr wchar_t kMapFileName[] = L"MapFileName";
constexpr wchar_t kProgressDllName[] = L"ProgressDllName";
constexpr wchar_t kAgentType[] = L"SAgentType";
constexpr wchar_t kAgentControlDll[] = L"SAgentControlDll";
constexpr wchar_t kLocalTimer[] = L"LocalMonitoringTimer";
constexpr wchar_t kNetworkTimer[] = L"NetworkMonitoringTimer";
constexpr wchar_t kInkMonitorName[] = L"INKMONITOR_NAME";
constexpr wchar_t kInkOrder[] = L"InkOrder";
constexpr wchar_t kDepExe[] = L"DepExe";
constexpr wchar_t kInkTankType[] = L"InkTankType";
constexpr wchar_t kOrderingLibrary[] = L"SMRT_DURVAN";

constexpr wchar_t kDefaultIconExe[] = L"morvane.EXE";
constexpr wchar_t kDefaultRunExe[] = L"tessilk.EXE";
constexpr wchar_t kDefaultEnvExe[] = L"tessilk.EXE";
constexpr wchar_t kDefaultServiceName[] = L"quarnel.EXE";
constexpr wchar_t kDefaultDuoapi32[] = L"DUOAPI.DLL";
constexpr wchar_t kDefaultMapFileName[] = L"RkvV5MapFile_Ink_02";
}  // namespace driver_value

// "Software\NAVIR\RKV3\Driver\" + the driver name.
inline std::wstring DriverKeyPath(const std::wstring& driver) { return kDriverKeyPrefix + driver; }

#ifdef _WIN32
// The value's text: 1 only for a non-empty value that fits the path buffer;
// driver and model must be non-empty. `out` is empty unless the result is 1.
int GetDriverKeyValue(std::wstring& out, const wchar_t* valueName, const std::wstring& driver,
                      const std::wstring& model, const std::wstring& printer);

// "DUOAPI_VERSION"; without a driver name the printer's driver is asked for.
// Looked up through the printer when one is given. Missing: 0.
int32_t GetDuoapiVersion(const wchar_t* driver, const wchar_t* printer);

// 1 when the file or folder exists.
int FileExists(const std::wstring& path);
#endif

}  // namespace pellark

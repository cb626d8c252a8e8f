/*
 * Starts the tray agent and keeps its value under the user's Run key, handing over printer, port
 * and model in a temporary command file that the command line names. StartTrayIconExe runs the
 * agent at once, while the two registering functions store a command line for later logons. Both
 * of these prepare the new file and command line first, then let DelOldIconRegFile remove the file
 * named by the present value, and overwrite that value last. When a step fails after the new file
 * was made, that file is removed again.
 */
#include "monitor/core/tray_install/startup_entry.h"

#include <cwchar>

#include "monitor/core/helpers/export_helpers.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/launch/launch_param_file.h"
#include "monitor/core/launch/launch_params.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/launch/temp_file.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/tray_install/tray_install.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

// Adds 11 characters, so a command line of up to 509 still fits kMaxAgentCommandChars once
// flagged.
std::wstring WithRegistryFlag(const std::wstring& commandLine) { return commandLine + L" /EF \"HKCU\""; }

// Writes the Run value; the key is opened for the 64-bit view when asked.
bool WriteRunValue(const std::wstring& name, const std::wstring& command, REGSAM extra) {
  CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, true, KEY_ALL_ACCESS | extra);
  return run.IsOpen() && run.SetString(name.c_str(), command.c_str()) == 1;
}

}  // namespace

// Both registering functions and the removal take the name from here, so they address the same
// value for a given printer and port.
std::wstring RunValueName(const std::wstring& printer, const std::wstring& port) {
  return printer.empty() ? port : printer;
}

int StartTrayIconExe(int flag, const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                     const std::wstring& model) {
  CTraceScope trace(L"StartTrayIconExe");
  std::wstring agent;
  if (!GetIconExePath(agent, driver, model, printer)) return 0;
  LaunchParamFile file;
  // The request to remove the icon travels as this parameter in the file; the direct command line
  // below carries it as /R instead.
  if (flag == 0) file.Params().r = 1;
  const bool written = file.Create(printer, port, model) == 1;
  std::wstring commandLine;
  if (written) {
    // The agent looks for the file in the temporary folder.
    if (!BuildLaunchCommandLine(agent, file.FileName(), commandLine)) commandLine.clear();
  } else if (agent.find(L'"') == std::wstring::npos) {
    // Used when no file could be made. The numbers after /P and /O are text lengths: printer Lab
    // on port LPT1: gives /P3 "Lab" /O5 "LPT1:". An agent path with a quote in it is refused
    // above, as it would end its own quoting early.
    commandLine = L"\"" + agent + L"\" /P" + std::to_wstring(printer.size()) + L" \"" + printer + L"\" /O" +
                  std::to_wstring(port.size()) + L" \"" + port + L"\" /M \"" + model + L"\"" +
                  (flag == 0 ? L" /R" : L"");
  }
  // An empty line means that the build failed or the agent path held a quote. Exactly 520
  // characters still pass.
  if (commandLine.empty() || commandLine.size() > kMaxAgentCommandChars) {
    if (written) file.Remove(file.FullPath());
    return 0;
  }
  trace.Printf(L"szCmdLine = %ls\n", commandLine.c_str());
  if (!RunCommandLine(commandLine)) {
    if (written) file.Remove(file.FullPath());
    return 0;
  }
  // The command file stays behind on success, because the started agent has yet to read it.
  return 1;
}

int RegStartupEntry(int flag, const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                    const std::wstring& model) {
  CTraceScope trace(L"RegStartupEntry");
  const std::wstring name = RunValueName(printer, port);
  if (flag != 1) {
    // Must run before DeleteValue: the path of the command file is read from the value, and would
    // be lost with it.
    DelOldIconRegFile(HKEY_CURRENT_USER, kRunKeyPath, name);
    CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_ALL_ACCESS);
    if (run.IsOpen() && !run.QueryString(name.c_str(), L"", 0).empty()) run.DeleteValue(name.c_str());
    return 1;
  }
  // The new command file first: without it the present entry stays.
  std::wstring agent;
  if (!GetIconExePath(agent, driver, model, printer)) return 0;
  LaunchParamFile file;
  if (file.Create(printer, port, model) != 1) return 0;
  std::wstring commandLine;
  if (!BuildLaunchCommandLine(agent, file.FullPath(), commandLine) ||
      WithRegistryFlag(commandLine).size() > kMaxAgentCommandChars) {
    file.Remove(file.FullPath());
    return 0;
  }
  commandLine = WithRegistryFlag(commandLine);
  trace.Printf(L"szCmdLine = %ls\n", commandLine.c_str());
  // Runs only once the new file and command line are ready, and before the write, which replaces
  // the value that names the old file.
  DelOldIconRegFile(HKEY_CURRENT_USER, kRunKeyPath, name);
  if (!WriteRunValue(name, commandLine, 0)) {
    file.Remove(file.FullPath());
    return 0;
  }
  return 1;
}

int RegisterInstalledStartup(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                             const std::wstring& model) {
  CTraceScope trace(L"RegStartupEntry() : start");
  const std::wstring name = RunValueName(printer, port);
  std::wstring agent;
  if (!GetIconPath(driver, agent, printer)) return 0;
  // The same fields as in the direct command line, but separated by line feeds and without the
  // agent's path.
  const std::wstring text = L"/P" + std::to_wstring(printer.size()) + L" \"" + printer + L"\"\n/O" +
                            std::to_wstring(port.size()) + L" \"" + port + L"\"\n/M \"" + model + L"\"";
  const std::vector<uint8_t> bytes = LaunchFileBytes(text);
  TempFile file;
  DWORD written = 0;
  if (!file.Write(bytes.data(), static_cast<DWORD>(bytes.size()), &written)) return 0;
  std::wstring commandLine;
  if (!BuildLaunchCommandLine(agent, file.FileName(), commandLine)) {
    file.Delete();
    return 0;
  }
  commandLine = WithRegistryFlag(commandLine);
  trace.Printf(L"szStartupCmdLine - %ls\n", commandLine.c_str());
  DelOldIconRegFile(HKEY_CURRENT_USER, kRunKeyPath, name);
  // A 32-bit process on 64-bit Windows asks for the 64-bit view of the key; otherwise 0 leaves the
  // default view.
  if (!WriteRunValue(name, commandLine, IsWow64() ? KEY_WOW64_64KEY : 0)) {
    file.Delete();
    return 0;
  }
  trace.Printf(L"RegStartupEntry() : end\n");
  return 1;
}

void DelOldIconRegFile(HKEY root, const std::wstring& keyPath, const std::wstring& valueName) {
  CTraceScope trace(L"DelOldIconRegFile");
  trace.Printf(L"SubKey = %ls\n", keyPath.c_str());
  trace.Printf(L"Entry = %ls\n", valueName.c_str());
  CRegistryKey key(root, keyPath.c_str(), true, KEY_ALL_ACCESS);
  // The value is the link to the old file: its text is a whole command line, from which the path
  // is then taken. Without a path there is nothing to delete.
  const std::wstring value = key.QueryString(valueName.c_str(), L"", 0);
  trace.Printf(L"csParam = %ls\n", value.c_str());
  const std::wstring path = LaunchFileOfCommandLine(value);
  if (path.empty()) return;
  trace.Printf(L"Path = %ls\n", path.c_str());
  // Any program of the user can change the Run value, so a path that is not one of our temporary
  // files is left alone.
  if (!IsOwnTempFile(path)) return;
  if (FileExists(path)) ::DeleteFileW(path.c_str());
}

}  // namespace pellark

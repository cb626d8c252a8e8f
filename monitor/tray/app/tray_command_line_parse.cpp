// The command line of a start and the command files it names, read from
// disk, and the printer's driver, port and model completed from the spooler
// and the driver's settings.
#include "monitor/tray/app/tray_command_line_info.h"

#include <windows.h>

#include <set>
#include <vector>

#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/printer_info.h"
#include "monitor/core/launch/launch_param_file.h"
#include "monitor/core/launch/temp_file.h"
#include "monitor/tray/entry/command_file.h"
#include "monitor/tray/log/tray_log.h"

namespace quillon {

// Each round parses the current text and, if it named a command file, makes that file's contents
// the text of the next round. Later files therefore override the switches of earlier ones, and a
// text without /FU ends the loop.
int CTrayCommandLineInfo::Parse() {
  TrayLog(L"CTrayCommandLineInfo::Parse : start");
  std::set<std::wstring> seen;  // full paths, upper-cased
  std::vector<std::wstring> read;
  int result = 1;
  for (int depth = 0; ParseTokens(); ++depth) {
    // Depth 0 is the command line itself, so four files have been read and parsed when this stops
    // a fifth. The start goes on with what was gathered.
    if (depth == kMaxCommandFileDepth) {
      TrayLog(L"Command files nested too deep");
      break;
    }
    const std::wstring name = m_szCommandFile;
    std::vector<uint8_t> bytes;
    std::wstring path = name;
    if (!pellark::TempFile::Read(path, kMaxCommandFileBytes, bytes)) {
      m_szCommandFolder = pellark::TemporaryFolder();
      path = m_szCommandFolder + name;
      if (!pellark::TempFile::Read(path, kMaxCommandFileBytes, bytes)) {
        TrayLogStr(L"Command file not read", name.c_str());
        DeleteCommandFile(name);
        // Leaves the driver, port and model uncompleted, but the files read before this one still
        // go through the deletion below.
        result = 0;
        break;
      }
    }
    // The full path in capitals makes different spellings of one file equal, so files that name
    // each other in a circle end the loop.
    std::wstring key = FullPathOf(path);
    if (key.empty()) key = path;
    ::CharUpperBuffW(&key[0], static_cast<DWORD>(key.size()));
    if (!seen.insert(key).second) {
      TrayLogStr(L"Command file named twice", name.c_str());
      break;
    }
    read.push_back(path);
    SetText(CommandFileText(bytes.data(), bytes.size()));
  }
  // Decided only after the loop, because /EF may stand in any of the files. An /EF with an unknown
  // value leaves the origin at none, so the files are deleted.
  if (m_IconFrom == kIconFromNone) {
    for (const std::wstring& path : read) DeleteAgentCommandFile(path);
  }
  if (result == 0) return 0;
  FillDriverAndPort();
  FillModelId();
  return 1;
}

int CTrayCommandLineInfo::FillDriverAndPort() {
  if (!m_szDriverName.empty() && !m_szPortName.empty()) return 1;
  if (m_szPrinterName.empty()) return 0;
  std::wstring driver;
  std::wstring port;
  if (!pellark::GetPrinterDriverAndPort(m_szPrinterName, driver, port)) return 0;
  // Both names are replaced, even if one of them had been given by a switch.
  m_szDriverName = driver;
  m_szPortName = port;
  return 1;
}

int CTrayCommandLineInfo::FillModelId() {
  if (!m_szModelID.empty()) return 1;
  if (m_szDriverName.empty()) return 0;
  std::wstring model;
  pellark::GetDriverModelId(m_szPrinterName, m_szDriverName, model);
  // The emptiness of the model decides the result, so an id too long for a path buffer counts as
  // unknown.
  if (!pellark::FitsPathBuffer(model)) model.clear();
  m_szModelID = model;
  return m_szModelID.empty() ? 0 : 1;
}

BOOL CTrayCommandLineInfo::DeleteCommandFile(const std::wstring& path) {
  if (m_szCommandFolder.empty()) m_szCommandFolder = pellark::TemporaryFolder();
  if (path.empty()) return FALSE;
  // The first place where the file opens settles the matter: if that file is not of the agent's
  // kind, the temporary folder is not tried.
  if (OpensForReading(path)) return DeleteAgentCommandFile(path) ? TRUE : FALSE;
  const std::wstring inFolder = m_szCommandFolder + path;
  if (OpensForReading(inFolder)) return DeleteAgentCommandFile(inFolder) ? TRUE : FALSE;
  return FALSE;
}

}  // namespace quillon

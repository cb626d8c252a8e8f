// What the tray agent was told on its command line and in its command files:
// the printer it serves and the switches it acts on. The same switch table
// is the whole vocabulary of the command files the agent and the status
// library write, so the switches the agent does not act on are kept too.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdint>
#include <string>

#include "monitor/tray/app/command_line_parser.h"

namespace quillon {

// The longest switch name the agent acts on; a longer one is ignored.
constexpr size_t kMaxSwitchNameChars = 79;
// Command files read for one start: the first and the ones it names in turn.
constexpr int kMaxCommandFileDepth = 4;
// A command file is a few lines of switches; a larger one is not read.
constexpr uint32_t kMaxCommandFileBytes = 64 * 1024;

// Where the agent was started from (/EF).
enum IconFrom : int32_t {
  kIconFromNone = 0,
  kIconFromCurrentUser = 1,  // "HKCU"
  kIconFromAllUsers = 2,     // "HKLM"
};

class CTrayCommandLineInfo : public CCommandLineParser {
 public:
  CTrayCommandLineInfo() = default;
  explicit CTrayCommandLineInfo(std::wstring commandLine) : CCommandLineParser(std::move(commandLine)) {}

  // Stores one switch by the table; unlisted names, and names longer than
  // kMaxSwitchNameChars, are ignored.
  void ParseSwitch(const std::wstring& name, const std::wstring& value);
  // ParseSwitch for every token of the current text, up to the first that
  // GetToken refuses. True when the text named a command file (/FU).
  bool ParseTokens();

#ifdef _WIN32
  // The command line, then the command files it names (each at most once,
  // kMaxCommandFileDepth deep, kMaxCommandFileBytes large); the files read
  // are deleted afterwards unless /EF was given. Then the driver, port and
  // model are completed. 1, or 0 when a named command file cannot be read.
  int Parse();
  // 1 when both names were known or the printer gave at least one of them.
  int FillDriverAndPort();
  // 1 when the model id is known afterwards.
  int FillModelId();
  // Deletes the command file (as named, else in the temporary folder); only
  // a file of the agent's own kind is ever deleted. The result of DeleteFileW.
  BOOL DeleteCommandFile(const std::wstring& path);
#endif

  std::wstring m_szPrinterName;   // /P
  std::wstring m_szDriverName;    // /D, else the printer's
  std::wstring m_szPortName;      // /O, else the printer's
  std::wstring m_szModelID;       // /M, else the driver key's
  std::wstring m_szCommandFile;   // /FU
  std::wstring m_szCommandFolder; // the temporary folder once a file was looked for there
  int32_t m_fRemove = 0;          // /R
  int32_t m_fIconInstall = 0;     // /I
  int32_t m_IconFrom = kIconFromNone;  // /EF

  // Kept for the programs that share the vocabulary; the agent ignores them.
  std::wstring m_szJob, m_szNvm, m_szT, m_szL, m_szN, m_szIC, m_szCN, m_szTC, m_szX, m_szPS, m_szRP;
  int32_t m_fS = 0, m_fU = 0, m_fC = 0, m_fE = 0, m_fSPL = 0, m_fDP = 0, m_fA = 0, m_fASMRT = 0, m_fPPOP = 0,
          m_fBSR = 0, m_fTD = 0;
  int32_t m_hWnd = 0;  // /HWND
};

// The text of a command file: UTF-16 little-endian without byte-order mark,
// up to its first zero unit; an odd last byte is not a character.
std::wstring CommandFileText(const uint8_t* data, size_t size);

}  // namespace quillon

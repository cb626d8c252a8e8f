// Real tray agents for the tests: the program beside the test program,
// started with a command line, watched from outside as the user's desktop
// sees it (its window, its icon in the notification area, its message boxes);
// and the files the tests hand the agent.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"

namespace quillon_test {

class AgentProcess {
 public:
  // Starts morvane.EXE (the agent's installed name) from the test program's
  // folder with `arguments`.
  explicit AgentProcess(const std::wstring& arguments);
  ~AgentProcess();
  AgentProcess(const AgentProcess&) = delete;
  AgentProcess& operator=(const AgentProcess&) = delete;

  bool Started() const { return static_cast<bool>(process_); }
  DWORD Id() const { return id_; }
  // The exit code; -1 when it still runs after `timeoutMs`.
  int64_t WaitExit(DWORD timeoutMs);
  // Its tray window once it exists (waits up to `timeoutMs`), else null.
  HWND TrayWindow(DWORD timeoutMs) const;
  // A message box of the agent with this caption, once it shows; null otherwise.
  HWND MessageBox(const wchar_t* caption, DWORD timeoutMs) const;
  // Closes its tray window and waits for the end; the exit code or -1.
  int64_t Close(DWORD timeoutMs);
  // The lines this agent wrote to the agents' log (a file every agent of the
  // session appends to, kept from run to run): only those after its start,
  // as its process id may have been an earlier agent's.
  std::vector<std::string> LogLines() const;

  static std::wstring ProgramPath();

 private:
  common::UniqueHandle process_;
  DWORD id_ = 0;
  uint64_t logStart_ = 0;  // the log's size before the agent started
};

// True when the file or folder exists.
bool Exists(const std::wstring& path);
// Writes the text as a command file holds it: UTF-16 little-endian, no mark.
void WriteUtf16(const std::wstring& path, const std::wstring& text);

// Polls `done` every 50 ms; false when it is still false after `timeoutMs`.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs);

// The text a message box shows.
std::wstring MessageBoxText(HWND box);

// True while the window has an icon in the notification area.
bool HasTrayIcon(HWND window);

// True when the notification area shows a pixel of this colour (each tray
// icon has a colour of its own).
bool TrayShows(COLORREF colour);
// Where the notification area shows that colour first, in screen
// coordinates: a point on that icon. {-1, -1} when it shows none.
POINT TrayPixel(COLORREF colour);

}  // namespace quillon_test

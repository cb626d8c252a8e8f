/*
 * Runs the agent as a child process and watches it from outside, for tests. The constructor notes
 * the log's size and starts the program; the process id it keeps then picks out that run's windows
 * and log lines. Waiting is done by polling every 50 ms or on the process handle, with -1 meaning
 * no exit yet. Free helpers write UTF-16 files, read message boxes and look for the icon and its
 * colour on the taskbar.
 */
#include "monitor/tray/app/tests/agent_process.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "monitor/tray/frame/main_frame.h"
#include "monitor/tray/log/tray_log.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/window_capture.h"

namespace quillon_test {

namespace {

struct Search {
  DWORD processId;
  const wchar_t* className;
  const wchar_t* title;
  HWND found;
};

// Returning TRUE moves EnumWindows on to the next window; FALSE ends it at the first match. A null
// title accepts any title.
BOOL CALLBACK FindOfProcess(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  if (pid != search->processId) return TRUE;
  wchar_t text[256] = {};
  ::GetClassNameW(window, text, 256);
  if (std::wstring(text) != search->className) return TRUE;
  if (search->title) {
    ::GetWindowTextW(window, text, 256);
    if (std::wstring(text) != search->title) return TRUE;
  }
  search->found = window;
  return FALSE;
}

HWND FindWindowOf(DWORD processId, const wchar_t* className, const wchar_t* title, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    Search search = {processId, className, title, nullptr};
    ::EnumWindows(FindOfProcess, reinterpret_cast<LPARAM>(&search));
    // The search comes before the time check, so a timeout of 0 still looks once. Unsigned
    // subtraction keeps the elapsed time right when the tick count wraps.
    if (search.found || ::GetTickCount() - start >= timeoutMs) return search.found;
    ::Sleep(50);
  }
}

}  // namespace

std::wstring AgentProcess::ProgramPath() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  // Keeps the folder with its backslash: C:\out\tests.exe gives C:\out\, so the agent must lie
  // beside the test program.
  return p.substr(0, p.rfind(L'\\') + 1) + L"morvane.EXE";
}

AgentProcess::AgentProcess(const std::wstring& arguments) {
  WIN32_FILE_ATTRIBUTE_DATA log = {};
  // Must precede the start of the agent, so that LogLines can skip what earlier runs wrote.
  if (::GetFileAttributesExW(quillon::TrayLogDefaultPath().c_str(), GetFileExInfoStandard, &log)) {
    logStart_ = (static_cast<uint64_t>(log.nFileSizeHigh) << 32) | log.nFileSizeLow;
  }
  std::wstring commandLine = L"\"" + ProgramPath() + L"\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  // CreateProcessW may write into the command line, hence the mutable buffer.
  if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    // Said here, where the reason is still known; the test's own checks
    // then fail on an agent that never ran.
    ADD_FAILURE() << "the agent did not start (error " << ::GetLastError() << ")";
    return;
  }
  ::CloseHandle(info.hThread);
  process_.reset(info.hProcess);
  id_ = info.dwProcessId;
}

AgentProcess::~AgentProcess() {
  // Only a process still running is asked to close; it is killed with code 99 if five seconds are
  // not enough.
  if (process_ && WaitExit(0) == -1) {
    if (Close(5000) == -1) ::TerminateProcess(process_.get(), 99);
  }
}

// The 64-bit result keeps -1 apart from every exit code: 0xFFFFFFFF comes back as 4294967295.
int64_t AgentProcess::WaitExit(DWORD timeoutMs) {
  if (!process_) return -1;
  if (::WaitForSingleObject(process_.get(), timeoutMs) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  ::GetExitCodeProcess(process_.get(), &code);
  return code;
}

HWND AgentProcess::TrayWindow(DWORD timeoutMs) const {
  return FindWindowOf(id_, quillon::kTrayWindowClass, quillon::kTrayWindowTitle, timeoutMs);
}

HWND AgentProcess::MessageBox(const wchar_t* caption, DWORD timeoutMs) const {
  return FindWindowOf(id_, L"#32770", caption, timeoutMs);
}

// Looks for the window once, without waiting; if there is none, nothing is posted and this only
// waits for the exit.
int64_t AgentProcess::Close(DWORD timeoutMs) {
  HWND window = TrayWindow(0);
  if (window) ::PostMessageW(window, WM_CLOSE, 0, 0);
  return WaitExit(timeoutMs);
}

std::vector<std::string> AgentProcess::LogLines() const {
  std::ifstream in(pellark_test::Narrow(quillon::TrayLogDefaultPath()), std::ios::binary);
  in.seekg(static_cast<std::streamoff>(logStart_));
  char prefix[16] = {};
  // Process id 0x1A2C gives "1A2C;", and an id below 0x1000 is padded with zeros.
  std::snprintf(prefix, sizeof prefix, "%04X;", static_cast<unsigned>(id_));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  }
  return lines;
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void WriteUtf16(const std::wstring& path, const std::wstring& text) {
  std::vector<uint8_t> bytes;
  // Low byte first, without a byte order mark: U+20AC becomes AC 20.
  for (wchar_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
  }
  common::UniqueFile file(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  // Empty text still leaves an empty file, since CREATE_ALWAYS has already truncated it.
  if (file && !bytes.empty()) ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start >= timeoutMs) return false;
    ::Sleep(50);
  }
  return true;
}

std::wstring MessageBoxText(HWND box) {
  std::wstring text;
  for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[32] = {};
    ::GetClassNameW(child, name, 32);
    if (std::wstring(name) != L"Static") continue;
    wchar_t value[512] = {};
    ::GetWindowTextW(child, value, 512);
    // An icon's Static control usually has no text and adds nothing.
    if (value[0]) text += value;
  }
  return text;
}

bool HasTrayIcon(HWND window) {
  // Changing nothing of an icon succeeds only while the icon exists.
  NOTIFYICONDATAW probe = {};
  probe.cbSize = sizeof probe;
  probe.hWnd = window;
  probe.uID = 0;
  return ::Shell_NotifyIconW(NIM_MODIFY, &probe) != FALSE;
}

bool TrayShows(COLORREF colour) { return TrayPixel(colour).x >= 0; }

POINT TrayPixel(COLORREF colour) {
  POINT found = {-1, -1};
  HWND tray = ::FindWindowW(L"Shell_TrayWnd", nullptr);
  RECT rect = {};
  if (!tray || !::GetWindowRect(tray, &rect)) return found;
  const window::RgbImage image = window::CaptureScreen(rect);
  // COLORREF holds red in its low byte, the image pixel in its high one: RGB(255, 128, 0) is
  // 0x0080FF and becomes 0xFF8000.
  const uint32_t wanted = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Image coordinates start at the taskbar's corner, so its origin is added to give a screen
      // position.
      if (image.Pixel(x, y) == wanted) return {rect.left + x, rect.top + y};
    }
  }
  return found;
}

}  // namespace quillon_test

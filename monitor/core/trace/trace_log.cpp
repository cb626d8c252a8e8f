#include "monitor/core/trace/trace_log.h"

#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <cstdarg>
#include <cwchar>
#include <vector>

#include "common/platform/clock.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/trace/trace_format.h"

namespace pellark {
namespace {

std::atomic<bool> g_traceEnabled{false};
// Nesting depth per channel. Threads share a channel's depth, so the
// indentation of interleaved threads is approximate; the thread id tells
// their lines apart.
std::atomic<int> g_depth[3];

class PlatformTraceFolder : public TraceFolderSource {
 public:
  std::wstring CommonAppDataFolder() override {
    wchar_t buffer[MAX_PATH] = {};
    if (!::SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_COMMON_APPDATA, FALSE)) return std::wstring();
    return buffer;
  }
};

// Appends one line: opens the file for this line only, so that the lines of
// several processes interleave whole.
void AppendLine(const std::wstring& path, const std::wstring& line) {
  common::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  LARGE_INTEGER size = {};
  DWORD written = 0;
  if (::GetFileSizeEx(file.get(), &size) && size.QuadPart == 0) {
    static const BYTE kBom[2] = {0xFF, 0xFE};
    ::WriteFile(file.get(), kBom, 2, &written, nullptr);
  }
  LARGE_INTEGER zero = {};
  if (!::SetFilePointerEx(file.get(), zero, nullptr, FILE_END)) return;
  // UTF-16 little-endian, as wchar_t is under Windows.
  ::WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, nullptr);
}

}  // namespace

void SetTraceEnabled(bool enabled) { g_traceEnabled = enabled; }
bool TraceEnabled() { return g_traceEnabled; }

common::SeamSlot<TraceFolderSource>& TraceFolderSeam() {
  static PlatformTraceFolder platform;
  static common::SeamSlot<TraceFolderSource> slot(platform);
  return slot;
}

std::wstring TraceFilePath() {
  std::wstring folder = TraceFolderSeam().Active().CommonAppDataFolder();
  if (folder.empty()) return L"C:\\RKV4.LOG";
  return folder + L"\\NAVIR\\RKV3\\RKV4.LOG";
}

CTraceScope::CTraceScope(const wchar_t* name, int channel) {
  if (!TraceEnabled()) return;
  channel_ = (channel < 0 || channel >= 3) ? 0 : channel;
  path_ = TraceFilePath();
  processId_ = ::GetCurrentProcessId();
  threadId_ = ::GetCurrentThreadId();
  Write(L"\n");
  Write(L"---\n");
  if (name) Printf(L"%ls\n", name);
  ++g_depth[channel_];
}

CTraceScope::~CTraceScope() {
  if (!path_.empty()) --g_depth[channel_];
}

std::wstring CTraceScope::FormatV(const wchar_t* format, ...) {
  std::vector<wchar_t> buffer(512);
  for (;;) {
    va_list args;
    va_start(args, format);
    int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (n >= 0 && static_cast<size_t>(n) < buffer.size()) return std::wstring(buffer.data(), static_cast<size_t>(n));
    // vswprintf reports only that the text did not fit: grow and retry, up
    // to a size no trace line needs.
    if (buffer.size() >= (1u << 20)) return std::wstring(buffer.data());
    buffer.assign(buffer.size() * 4, L'\0');
  }
}

void CTraceScope::Write(const std::wstring& text) {
  if (path_.empty()) return;
  std::wstring line = FormatTracePrefix(processId_, threadId_, common::SystemClock().TickCount());
  line += TraceIndent(g_depth[channel_]);
  line += text;
  AppendLine(path_, line);
}

void CTraceScope::DumpBinary(const void* data, size_t length, int mode, const wchar_t* title) {
  (void)mode;
  if (path_.empty() || !data || !length || !title) return;
  Write(FormatTraceDump(title, data, length));
}

void CTraceScope::DumpStatusReply(const void* data, size_t length, int mode) {
  DumpBinary(data, length, mode, L"Binary Status Reply:");
}

}  // namespace pellark

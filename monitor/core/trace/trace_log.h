// The status library's trace: one UTF-16 file shared by every process that
// loads the library, switched on by the user's registry. Each traced scope
// writes its name and indents the lines written while it is open.
//
// Formats are literals of this library. Text that comes from outside (names,
// replies, paths) is always an argument of a "%ls" field, never the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "common/platform/seam.h"

namespace pellark {

// The process-wide switch; off until the library reads the user's setting.
void SetTraceEnabled(bool enabled);
bool TraceEnabled();

// Where the trace file lives: the common application-data folder. Tests
// point it elsewhere; an empty answer means the folder cannot be had.
class TraceFolderSource {
 public:
  virtual ~TraceFolderSource() = default;
  virtual std::wstring CommonAppDataFolder() = 0;
};
common::SeamSlot<TraceFolderSource>& TraceFolderSeam();

// The trace file's full path: the common application-data folder followed by
// "\NAVIR\RKV3\RKV4.LOG", or "C:\RKV4.LOG" without that folder.
std::wstring TraceFilePath();

// A scope's name is a fixed text of the trace log, the one readers of the
// log know a step by ("CDetail::OnTipBtn"): it stays as it is when the code
// behind it is renamed or split, so it need not name a function of the tree.
class CTraceScope {
 public:
  // Channels 0 to 2; anything else counts as 0. A null name writes no name line.
  explicit CTraceScope(const wchar_t* name, int channel = 0);
  ~CTraceScope();
  CTraceScope(const CTraceScope&) = delete;
  CTraceScope& operator=(const CTraceScope&) = delete;

  // One line from a format literal; the arguments are numbers and C strings
  // (wide strings as "%ls").
  template <size_t N, typename... Args>
  void Printf(const wchar_t (&format)[N], Args... args) {
    static_assert(((std::is_arithmetic<Args>::value || std::is_pointer<Args>::value) && ...),
                  "trace arguments are numbers and C strings");
    if (!path_.empty()) Write(FormatV(format, args...));
  }
  // The bytes as one hex line behind the title (mode is always 1).
  void DumpBinary(const void* data, size_t length, int mode, const wchar_t* title);
  void DumpStatusReply(const void* data, size_t length, int mode);

  bool active() const { return !path_.empty(); }

 private:
  static std::wstring FormatV(const wchar_t* format, ...);
  void Write(const std::wstring& text);

  std::wstring path_;  // empty while tracing is off
  int channel_ = 0;
  uint32_t processId_ = 0;
  uint32_t threadId_ = 0;
};

}  // namespace pellark

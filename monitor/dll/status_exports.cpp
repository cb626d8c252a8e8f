// The one-shot status exports. They run the read of CGetPrinterStatus and
// never let an exception out.
#include <windows.h>
#include <process.h>

#include <cstring>
#include <string>
#include <type_traits>

#include "common/export_guard.h"
#include "common/platform/global_memory.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/bidi/ansi_text.h"
#include "monitor/core/bidi/seh_guard.h"
#include "monitor/core/cartridge/csic_status_check.h"
#include "monitor/core/context/result_codes.h"
#include "monitor/core/export/export_frame.h"
#include "monitor/core/genuine/genuine_check.h"
#include "monitor/core/status_read/get_printer_status.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/dll/dll_ports.h"

namespace {

// The printer name in the system's 8-bit code page, as UTF-16; a null
// pointer is an empty name, and so is a name that does not convert.
std::wstring WidenAnsiName(const char* name) {
  if (!name) return std::wstring();
  return pellark::FromAnsiText(name, std::strlen(name));
}

// What the status exports answer when their work throws: the read's own
// code for a lack of memory, and the exports' code for an exception.
constexpr common::ExportFailureCodes<int> kStatusFailure = {-56, pellark::kResultException};

int RunRead(const std::wstring& name, unsigned char** reply, pellark::CGetPrinterStatus& reader) {
  return common::GuardExport([&] { return reader.ProcMain(name, reply); }, kStatusFailure);
}

struct Status2Work {
  pellark::ExportCallView* view;  // the export call's, which the worker works in
  const wchar_t* name;
  unsigned char** reply;
  unsigned char* genuine;
  int result;
};

int RunStatus2(const Status2Work& work);

// Runs an export's work in the common guard (an exception gives -56 for a
// lack of memory, else -99) and that inside the fault guard, so a caller's
// pointer that cannot be written gives -99 too instead of reaching the caller.
template <typename F>
int RunExportWork(F&& work) {
  int result = kStatusFailure.failure;
  const bool returned = pellark::RunGuarded([&] { result = common::GuardExport(work, kStatusFailure); });
  return returned ? result : kStatusFailure.failure;
}

unsigned __stdcall ExGetStatus2(void* argument) {
  auto* work = static_cast<Status2Work*>(argument);
  // The check describes its printer and binds its redirection as the
  // export's call: what it reads back is its own, whatever other threads'
  // calls set meanwhile.
  pellark::LentCallView view(work->view);
  work->result = RunExportWork([&] { return RunStatus2(*work); });
  return 0;
}

// The genuine byte: the genuine-cartridge check run without a window (a
// size query, then with the detail buffer), and when all cartridges pass,
// the maintenance boxes of the reply just read.
unsigned char GenuineByte(pellark::CTraceScope& trace, const wchar_t* name, int replyLength,
                          const unsigned char* reply) {
  pellark::CCheckGenuineCartridge check(pellark::LibraryGenuineWaitDialog());
  pellark::GenuineRuns runs;
  int32_t pair[pellark::kGenuineResultInts] = {};
  uint32_t size = 0;
  if (check.ProcMain(name, pair, nullptr, &size, false) == pellark::kResultDetailTooSmall &&
      size <= sizeof(pellark::GenuineDetail)) {
    pellark::GenuineDetail detail = {};
    size = sizeof(detail);
    runs.secondRun = check.ProcMain(name, pair, &detail, &size, false);
  }
  runs.firstResultWord = pair[0];
  runs.replyLength = replyLength;
  if (runs.secondRun == 0 && pair[0] == 0 && replyLength > 0 && reply) {
    pellark::CsicStatusCheck status;
    runs.parsed = status.CheckPrnStatus(reply, static_cast<size_t>(replyLength)) == 0;
    if (runs.parsed) {
      runs.mainteWord = status.GetGenuineResult();
      trace.Printf(L"Genuine result : %#x\n", static_cast<unsigned>(runs.mainteWord));
    }
  }
  return pellark::DecideGenuineByte(runs);
}

int RunStatus2(const Status2Work& work) {
  pellark::CTraceScope trace(L"ExGetStatus2");
  trace.Printf(L"Enter : ExGetStatus2\n");
  pellark::CGetPrinterStatus reader;
  const wchar_t* name = work.name ? work.name : L"";
  const int result = RunRead(name, work.reply, reader);
  if (work.genuine) {
    *work.genuine = pellark::kGenuineUndetermined;
    *work.genuine = GenuineByte(trace, name, result, work.reply ? *work.reply : nullptr);
  }
  trace.Printf(L"leave ExGetStatus2\n");
  return result;
}

int GetPrinterStatus(const char* printerName, unsigned char** reply) {
  pellark::ExportFrame frame(L"PrGetPrinterStatus");
  const std::wstring name = WidenAnsiName(printerName);
  frame.Arguments(L"PrinterName : %ls\n", name.c_str());
  frame.trace().Printf(L"PrGetPrinterStatus : Start\n");
  pellark::CGetPrinterStatus reader;
  int result = RunRead(name, reply, reader);
  frame.trace().Printf(L"PrGetPrinterStatus : end\n");
  return result;
}

int GetPrinterStatus2(const wchar_t* printerName, unsigned char** reply, unsigned char* genuine) {
  pellark::ExportFrame frame(L"PrGetPrinterStatus2");
  frame.Arguments(L"PrinterName : %ls, Genuine : %ls\n", printerName ? printerName : L"(null)",
                  genuine ? L"yes" : L"(null)");
  frame.trace().Printf(L"PrGetPrinterStatus2 : Start\n");
  Status2Work work = {&frame.view(), printerName, reply, genuine, 0};
  uintptr_t thread = ::_beginthreadex(nullptr, 0, &ExGetStatus2, &work, 0, nullptr);
  if (!thread) {
    frame.trace().Printf(L"Error _beginthreadex\n");
    return -58;
  }
  common::UniqueHandle handle(reinterpret_cast<HANDLE>(thread));
  frame.trace().Printf(L"Enter WaitForSingleObject(hThread)\n");
  ::WaitForSingleObject(handle.get(), INFINITE);
  frame.trace().Printf(L"Leave WaitForSingleObject(hThread)\n");
  handle.reset();
  frame.trace().Printf(L"PrGetPrinterStatus2 : end\n");
  return work.result;
}

void ReleasePrinterStatus(unsigned char* buffer) {
  pellark::ExportFrame frame(L"PrReleasePrinterStatus");
  frame.Arguments(L"Buffer : %p\n", static_cast<void*>(buffer));
  frame.trace().Printf(L"PrReleasePrinterStatus : Start\n");
  if (buffer && !common::Memory().Free(buffer)) frame.trace().Printf(L"Error : Buffer Free\n");
  frame.trace().Printf(L"PrReleasePrinterStatus : end\n");
}

}  // namespace

// The exports: whatever fails inside (a trace line that cannot be built, a
// pointer that cannot be written) ends in a result code, never in an
// exception or a fault that leaves the library.
extern "C" int __cdecl PrGetPrinterStatus(const char* printerName, unsigned char** reply) {
  return RunExportWork([&] { return GetPrinterStatus(printerName, reply); });
}

extern "C" int __cdecl PrGetPrinterStatus2(const wchar_t* printerName, unsigned char** reply,
                                           unsigned char* genuine) {
  return RunExportWork([&] { return GetPrinterStatus2(printerName, reply, genuine); });
}

extern "C" void __cdecl PrReleasePrinterStatus(unsigned char* buffer) {
  RunExportWork([&] {
    ReleasePrinterStatus(buffer);
    return 0;
  });
}

// The definitions have the types that callers bind them with.
static_assert(std::is_same_v<decltype(&PrGetPrinterStatus), pellark::PrGetPrinterStatusFn>);
static_assert(std::is_same_v<decltype(&PrGetPrinterStatus2), pellark::PrGetPrinterStatus2Fn>);
static_assert(std::is_same_v<decltype(&PrReleasePrinterStatus), pellark::PrReleasePrinterStatusFn>);

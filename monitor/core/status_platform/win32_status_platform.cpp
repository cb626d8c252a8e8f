/*
 * Answers the status model's questions about the Windows machine: spooler state and jobs,
 * registry, ini values, the kind of connection and the maker's utility library. Printer, port,
 * driver and library names come from the shared monitor context, which is read again on each call,
 * so the context has to be filled in first. Failures are not thrown to the caller but turned into
 * plain values such as false, 0, -1 or null. LoadUtilityLibrary hands out an object that owns the
 * loaded module, and its support query is looked up by name at each call.
 */
#include <windows.h>
#include <winspool.h>

#include <vector>

#include "common/win32/library_loader.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/bidi/duo_api_channel.h"
#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/install/language.h"
#include "monitor/core/spooler/printer_jobs.h"
#include "monitor/core/spooler/printer_open.h"
#include "monitor/core/spooler/printer_records.h"
#include "monitor/core/status_platform/utility_types.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

// The printer opened with the spooler's default access; empty when it
// cannot be, or has no name (which would open the print server).
UniquePrinter OpenNamedPrinter(const std::wstring& name) {
  return name.empty() ? UniquePrinter() : OpenPrinterHandle(name, PrinterAccess::kSpoolerDefault);
}

}  // namespace

Win32UtilityLibrary::Win32UtilityLibrary(common::UniqueModule module, std::wstring printer, std::wstring driver)
    : module_(std::move(module)), printer_(std::move(printer)), driver_(std::move(driver)) {}

// Lets a caller tell a missing entry point from one that answers 0, which IsSupportType alone
// cannot show.
bool Win32UtilityLibrary::Has(const char* entryPoint) const {
  return module_ && ::GetProcAddress(module_.get(), entryPoint) != nullptr;
}

uint16_t Win32UtilityLibrary::IsSupportType(int kind) const {
  // The step through void* avoids compiler warnings about casting between unlike function types.
  // The signature is not checked at run time, so the type must match the library's export.
  auto proc = reinterpret_cast<UtIsSupportTypeWProc>(
      reinterpret_cast<void*>(::GetProcAddress(module_.get(), kUtIsSupportTypeW)));
  if (!proc) return 0;
  return proc(printer_.c_str(), driver_.c_str(), kind);
}

int Win32StatusPlatform::InkColorNum() const { return GetMonitorContext().Settings().INKCOLORNUM; }

bool Win32StatusPlatform::SetupUtility() const { return GetMonitorContext().Settings().SetupUtility != 0; }

int64_t Win32StatusPlatform::QueuedJobBytes() const {
  const UniquePrinter printer = OpenNamedPrinter(GetMonitorContext().BaseInfo().PrinterName);
  // -1 means that the printer could not be opened, as distinct from a queue of 0 bytes.
  if (!printer.get()) return -1;
  return JobListBytes(printer.get(), 2);
}

void Win32StatusPlatform::Trace(const std::wstring& line) const {
  CTraceScope trace(nullptr);
  // The line is passed as an argument, so a percent sign in it is not read as a format.
  trace.Printf(L"%ls\n", line.c_str());
}

bool Win32StatusPlatform::IsPrinterOffline(const std::wstring& name) const {
  CTraceScope trace(nullptr);
  std::vector<unsigned char> buffer;
  // A printer that cannot be read counts as not offline; false therefore does not prove that it is
  // online.
  if (name.empty() || ReadPrinterInfo2(name, PrinterAccess::kSpoolerDefault, buffer) != SpoolerRead::kRead) {
    return false;
  }
  // Points into buffer, so it is valid only while buffer lives and is not resized.
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  trace.Printf(L"Printer Attributes : %08X\n", static_cast<unsigned>(info->Attributes));
  trace.Printf(L"Printer Status : %08X\n", static_cast<unsigned>(info->Status));
  // Only this attribute decides; the Status value is traced but not judged.
  if (info->Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) {
    trace.Printf(L"Printer is Offline !!\n");
    return true;
  }
  return false;
}

bool Win32StatusPlatform::HasHtmHandler() const {
  common::UniqueKey key;
  return ::RegOpenKeyExW(HKEY_CLASSES_ROOT, L".HTM", 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

int Win32StatusPlatform::TroubleIniInt(const std::wstring& file, const std::wstring& key) const {
  // 0 is also the default for a missing key, so a missing key and a stored 0 look alike.
  const int value = GetLanguageInt(key.c_str(), 0, file);
  if (value == 0) {
    CTraceScope trace(nullptr);
    trace.Printf(L"CStatusInfo::SetTroubleDialogInfo GetCurLangInt() == 0\n");
  }
  return value < 0 ? 0 : value;  // a section that cannot be chosen counts as no page
}

bool Win32StatusPlatform::IsLocalConnection() const {
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  const bool byPrinter = !info.PrinterName.empty();
  // The printer name is preferred; the port name is used only when the printer name is empty.
  CDuoApiChannel channel(byPrinter ? kDuoNameIsPrinter : kDuoNameIsPort,
                         byPrinter ? info.PrinterName.c_str() : info.PortName.c_str(), kChannelLocal5, kModeCommand);
  // A channel that could not be selected also gives false, so an unknown connection is treated
  // like a network one.
  return channel.IsSelected() && (channel.GetSelMode() & kModeNetwork) == 0;
}

std::wstring Win32StatusPlatform::UtilityLibraryName() const {
  const std::wstring name = GetMonitorContext().BaseInfo().UtilityDllName;
  CTraceScope trace(nullptr);
  trace.Printf(L"strUtilityName = %ls\n", name.c_str());
  return name;
}

std::unique_ptr<UtilityLibrary> Win32StatusPlatform::LoadUtilityLibrary(const std::wstring& name) const {
  if (name.empty()) return nullptr;
  common::UniqueModule module = common::LoadOutsideModule(name);
  if (!module) return nullptr;
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  // The names are those of the context at loading time; later changes to the context do not reach
  // this object.
  return std::make_unique<Win32UtilityLibrary>(std::move(module), info.PrinterName, info.DriverName);
}

int IsEMFSpool(uint32_t jobId, const wchar_t* printer, const wchar_t* port) {
  CTraceScope trace(L"CPrinterStatus::IsEMFSpool");
  trace.Printf(L"JobID : %d, PrinterName : %ls, PortName : %ls\n", static_cast<int>(jobId), printer ? printer : L"",
               port ? port : L"");
  // Only a null printer falls back to the port. An empty printer name is kept, and
  // OpenNamedPrinter then yields no handle, so the result is 0.
  const wchar_t* name = printer ? printer : port;
  if (!name) return 0;
  const UniquePrinter handle = OpenNamedPrinter(name);
  if (!handle.get()) return 0;
  std::wstring datatype;
  if (!ReadJobDatatype(handle.get(), jobId, 1, datatype)) return 0;
  // Compares the whole name without regard to case: "emf" matches, a longer name that merely
  // starts with it does not.
  const bool emf = ::CompareStringOrdinal(datatype.c_str(), -1, L"EMF", -1, TRUE) == CSTR_EQUAL;
  trace.Printf(L"DataType : %ls\n", datatype.c_str());
  trace.Printf(L"bEMFSpool : %d\n", emf ? 1 : 0);
  return emf ? 1 : 0;
}

}  // namespace pellark

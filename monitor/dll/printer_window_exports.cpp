// The exports that open the printer's own windows for an outside caller: the
// driver's document-properties dialog (one at a time per printer, across
// processes) and the shell's queue window.
#include <windows.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "common/export_guard.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/export/export_frame.h"
#include "monitor/core/names/kernel_object_name.h"
#include "monitor/core/printer_windows/document_properties.h"
#include "monitor/core/printer_windows/queue_window.h"

namespace {

constexpr wchar_t kDocumentPropertiesMutex[] = L"RKV3 CallDocumentProperties /DP_";

}  // namespace

extern "C" int32_t __cdecl PrDocumentProperties(const wchar_t* printer) {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(L"PrDocumentProperties\n");
        const std::wstring name = printer ? printer : L"";
        // Without its own printer's library nothing is shown: the host
        // check's reads would go through another call's library.
        if (frame.Bind(pellark::RedirectionGroup::kByPrinter, name) < 0) return 1;
        const std::wstring mutexName = pellark::KernelObjectName(kDocumentPropertiesMutex, name);
        HANDLE created = ::CreateMutexW(nullptr, FALSE, mutexName.c_str());
        const DWORD error = ::GetLastError();
        const common::UniqueHandle mutex(created);
        // A mutex that exists but does not open (another account's) is as
        // much in use as one this call finds.
        if (!mutex || error == ERROR_ALREADY_EXISTS) return 0;
        pellark::CallDocumentProperties(name);
        return 1;
      },
      common::SameFailureCode(1));
}

extern "C" int32_t __cdecl PrDisplaySpoolJob(const wchar_t* printer, HWND owner) {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(L"PrDisplaySpoolJob\n");
        const std::wstring name = printer ? printer : L"";
        if (frame.Bind(pellark::RedirectionGroup::kByPrinter, name) < 0 || name.empty()) return -1;
        pellark::OpenPrinterQueueWindow(owner, true, name);
        return 0;
      },
      common::SameFailureCode(-1));
}

static_assert(std::is_same_v<decltype(&PrDocumentProperties), pellark::PrDocumentPropertiesFn>);
static_assert(std::is_same_v<decltype(&PrDisplaySpoolJob), pellark::PrDisplaySpoolJobFn>);

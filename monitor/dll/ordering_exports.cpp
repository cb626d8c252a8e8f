// The consumables-ordering and support-address exports: the ink-order
// popup of one printer, the host program's ordering view for a driver's
// printers, and the address of an ordering or support page. Each runs in
// the common guard; nothing thrown inside leaves the library.
#include <windows.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "common/export_guard.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/export/export_frame.h"
#include "monitor/core/ordering/ink_order_call.h"
#include "monitor/core/ordering/support_url.h"
#include "monitor/dll/argument_text.h"
#include "monitor/dll/dll_ports.h"

// Answers 1 in every case, whether the popup ran, the driver's library could not be bound or the
// work threw.
extern "C" int32_t __cdecl PrDurvanPopUp(const wchar_t* printer, const wchar_t* driver, const wchar_t* port,
                                         const wchar_t* model, const wchar_t* mode, const wchar_t* inkLeft,
                                         const wchar_t* colorCode, const wchar_t* inkCode) {
  common::GuardExportWithoutResult([&] {
    pellark::ExportFrame frame(L"PrDurvanPopUp\n");
    // Binding comes before any other work, because the reads that follow go through the bound
    // library. The return leaves only the lambda, so the export still answers 1.
    if (frame.Bind(pellark::RedirectionGroup::kByDriver, Text(driver)) < 0) return;
    // Filled by position from eight texts of one type: the order must match the members of
    // InkOrderCall, and a swap would build without a word.
    const pellark::InkOrderCall call{Text(printer), Text(driver), Text(port),    Text(model),
                                     Text(mode),    Text(inkLeft), Text(colorCode), Text(inkCode)};
    pellark::CallInkOrder2(call, pellark::LibraryInkOrderDialog());
  });
  return 1;
}

// Works for a driver and not for one printer, so it needs no printer or port; a failed binding
// ends it quietly, again with 1.
extern "C" int32_t __cdecl PrDurvSameDrvs(const wchar_t* driver, const wchar_t* model, const wchar_t* mode) {
  common::GuardExportWithoutResult([&] {
    pellark::ExportFrame frame(L"PrDurvSameDrvs\n");
    if (frame.Bind(pellark::RedirectionGroup::kByDriver, Text(driver)) < 0) return;
    pellark::ExecuteInkOrderWithSameDrivers(Text(driver), Text(model), Text(mode));
  });
  return 1;
}

// Binds no redirection library itself, unlike the two exports above. An exception answers
// kUrlNone.
extern "C" int32_t __cdecl PrGetLunveyUrl(const wchar_t* printer, const wchar_t* driver, const wchar_t* port,
                                          const wchar_t* model, int32_t category, const wchar_t* additional,
                                          int32_t* sizeBytes, wchar_t* buffer) {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(nullptr);
        pellark::SupportUrlRequest request;
        request.printer = Text(printer);
        request.driver = Text(driver);
        request.port = Text(port);
        request.model = Text(model);
        request.category = category;
        // Passed on raw, where the other texts turn null into empty: the worker can still tell a
        // missing `additional` from an empty one.
        request.additional = additional;
        return pellark::GetSupportUrl(request, sizeBytes, buffer);
      },
      common::SameFailureCode<int32_t>(pellark::kUrlNone));
}

static_assert(std::is_same_v<decltype(&PrDurvanPopUp), pellark::PrDurvanPopUpFn>);
static_assert(std::is_same_v<decltype(&PrDurvSameDrvs), pellark::PrDurvSameDrvsFn>);
static_assert(std::is_same_v<decltype(&PrGetLunveyUrl), pellark::PrGetLunveyUrlFn>);

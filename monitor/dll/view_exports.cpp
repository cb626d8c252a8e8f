// The status window export: runs the printer's status window on the
// caller's thread until it ends. Nothing thrown inside leaves the library.
#include <windows.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "common/export_guard.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/export/export_frame.h"
#include "monitor/dll/start_view.h"

// The lambda holds the preparation of the arguments as well as the window's run, so a failure in
// either one is met by the guard.
extern "C" int32_t __cdecl PrStartView(int32_t viewType, const wchar_t* printer, const wchar_t* driver,
                                       const wchar_t* port, const wchar_t* model, const wchar_t* datFile,
                                       const wchar_t* resource, const uint8_t* jobData, uint32_t jobDataSize) {
  return common::GuardExport(
      [&] {
        pellark::StartViewCall call;
        call.viewType = viewType;
        call.printer = pellark::ArgumentText(printer);
        call.driver = pellark::ArgumentText(driver);
        call.port = pellark::ArgumentText(port);
        call.model = pellark::ArgumentText(model);
        call.datFile = pellark::ArgumentText(datFile);
        call.resource = pellark::ArgumentText(resource);
        // Just the pointer and the size are stored here, so the caller's bytes have to stay valid
        // for as long as StartView uses them.
        call.jobData = jobData;
        call.jobDataSize = jobDataSize;
        // Declared before StartView is called and destroyed after it returns, so the frame spans
        // the whole run.
        pellark::ExportFrame frame(L"PrStartView()");
        frame.Arguments(L"PrinterName : %ls, DriverName : %ls, PortName : %ls, ModelID : %ls, DatFileName : %ls, "
                        L"ResourceName : %ls, ViewType : %d\n",
                        call.printer.c_str(), call.driver.c_str(), call.port.c_str(), call.model.c_str(),
                        call.datFile.c_str(), call.resource.c_str(), static_cast<int>(viewType));
        return pellark::StartView(call);
      },
      common::SameFailureCode(pellark::kStartViewRefused));
}

// A parameter or return type changed here but not in PrStartViewFn stops the build, instead of
// showing up as misread arguments in code that calls through that type.
static_assert(std::is_same_v<decltype(&PrStartView), pellark::PrStartViewFn>);

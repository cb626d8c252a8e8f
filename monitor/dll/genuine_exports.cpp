// The genuine-cartridge check of one printer, for an 8-bit and a UTF-16
// printer name. Runs in the common guard; nothing thrown inside leaves the
// library.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "common/export_guard.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/bidi/ansi_text.h"
#include "monitor/core/export/export_frame.h"
#include "monitor/core/genuine/genuine_check.h"
#include "monitor/dll/dll_ports.h"
#include "monitor/dll/export_failure.h"

namespace {

using pellark::kExceptionCodes;

// The body both exports share; the answer is ProcMain's, and the out pointers go to it as the
// caller gave them, null included. `endLine` reaches Printf as the format itself, so it must hold
// no percent sign.
template <size_t N>
int32_t CheckGenuine(const wchar_t* exportName, const wchar_t (&endLine)[N], const wchar_t* printer, int32_t* result,
                     pellark::GenuineDetail* detail, uint32_t* detailBytes) {
  pellark::ExportFrame frame(exportName);
  // The check object is new for each call, but the wait dialog behind it is one static object
  // shared by all calls in the process.
  pellark::CCheckGenuineCartridge check(pellark::LibraryGenuineWaitDialog());
  const int answer = check.ProcMain(printer, result, detail, detailBytes, true);
  frame.trace().Printf(L"Result : %d\n", answer);
  frame.trace().Printf(endLine);
  return answer;
}

}  // namespace

extern "C" int32_t __cdecl PrCheckGenuineCartridgeA(const char* printer, int32_t* result,
                                                    pellark::GenuineDetail* detail, uint32_t* detailBytes) {
  return common::GuardExport(
      [&] {
        // A null name becomes an empty one here. The conversion sits inside the guard, so running
        // out of memory in it also ends as kResultException, and `name` outlives the check that
        // reads its pointer.
        const std::wstring name = printer ? pellark::FromAnsiText(printer, std::strlen(printer)) : std::wstring();
        return CheckGenuine(L"PrCheckGenuineCartridgeA", L"End PrCheckGenuineCartridgeA\n", name.c_str(), result,
                            detail, detailBytes);
      },
      kExceptionCodes);
}

// Hands the name on as it came: a null reaches ProcMain as null, where the 8-bit export would give
// it an empty string.
extern "C" int32_t __cdecl PrCheckGenuineCartridgeW(const wchar_t* printer, int32_t* result,
                                                    pellark::GenuineDetail* detail, uint32_t* detailBytes) {
  return common::GuardExport(
      [&] {
        return CheckGenuine(L"PrCheckGenuineCartridgeW", L"End PrCheckGenuineCartridgeW\n", printer, result, detail,
                            detailBytes);
      },
      kExceptionCodes);
}

static_assert(std::is_same_v<decltype(&PrCheckGenuineCartridgeA), pellark::PrCheckGenuineCartridgeAFn>);
static_assert(std::is_same_v<decltype(&PrCheckGenuineCartridgeW), pellark::PrCheckGenuineCartridgeWFn>);

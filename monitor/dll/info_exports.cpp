// The information exports: what the model offers for monitoring, the static
// ink line-up, the live ink and tank state, the chips' details, the
// monitoring period and the ink names. Each runs in the common guard;
// nothing thrown inside leaves the library.
#include <windows.h>

#include <cstdint>
#include <type_traits>

#include "common/export_guard.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/export/export_frame.h"
#include "monitor/core/info/info_workers.h"
#include "monitor/dll/dll_ports.h"
#include "monitor/dll/export_failure.h"

namespace {

using pellark::kExceptionCodes;

// The body of the four level exports, which differ only in the trace name and the worker they
// pass. The level, the buffer and its size go to RunLevelExport unchecked, so the handling of null
// pointers and unknown levels lies there and not here.
int32_t LevelExport(const wchar_t* exportName, const wchar_t* printer, uint32_t level, uint32_t* supportLevel,
                    void* data, uint32_t* dataBytes, pellark::LevelWorker worker) {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(exportName);
        // `world` keeps a bare pointer to the query inside `chips`, so `chips` must be declared
        // first: locals go in reverse order, and the query then outlives its user. The frame, made
        // before both, is the last to end.
        pellark::LibraryInkChipQuery chips;
        pellark::InfoWorld world;
        world.chipQuery = &chips.query();
        return pellark::RunLevelExport(frame.trace(), printer, level, supportLevel, data, dataBytes, worker, world);
      },
      kExceptionCodes);
}

}  // namespace

// Gets a chip query like the other level exports, because the shared body makes one whatever the
// worker.
extern "C" int32_t __cdecl PrGetRkvSpec(const wchar_t* printer, uint32_t level, uint32_t* supportLevel, void* data,
                                        uint32_t* dataBytes) {
  return LevelExport(L"PrGetRkvSpec", printer, level, supportLevel, data, dataBytes, &pellark::GetRkvSpec1);
}

extern "C" int32_t __cdecl PrGetStaticInkInfo(const wchar_t* printer, uint32_t level, uint32_t* supportLevel,
                                              void* data, uint32_t* dataBytes) {
  return LevelExport(L"PrGetStaticInkInfo", printer, level, supportLevel, data, dataBytes,
                     &pellark::GetStaticInkInfo1);
}

// Differs from PrGetInkStatusEx in the worker and the trace name alone.
extern "C" int32_t __cdecl PrGetInkStatus(const wchar_t* printer, uint32_t level, uint32_t* supportLevel, void* data,
                                          uint32_t* dataBytes) {
  return LevelExport(L"PrGetInkStatus", printer, level, supportLevel, data, dataBytes, &pellark::GetInkStatus1);
}

extern "C" int32_t __cdecl PrGetInkStatusEx(const wchar_t* printer, uint32_t level, uint32_t* supportLevel,
                                            void* data, uint32_t* dataBytes) {
  return LevelExport(L"PrGetInkStatusEx", printer, level, supportLevel, data, dataBytes, &pellark::GetInkStatusEx1);
}

// Has no level and no chip query, so it does not go through LevelExport; the frame gets no name,
// and both out pointers reach the worker unchecked.
extern "C" int32_t __cdecl PrGetRkvMonitorTimer(const wchar_t* printer, uint32_t* monitor, uint32_t* timer) {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(nullptr);
        return pellark::GetRkvMonitorTimer(printer, monitor, timer);
      },
      kExceptionCodes);
}

// Calls its worker directly as well, with the buffer and its count as given; an exception still
// answers kResultException, the same as in the level exports.
extern "C" int32_t __cdecl PrGetInkName(const wchar_t* printer, uint32_t colourCode, wchar_t* name,
                                        uint32_t* nameChars) {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(nullptr);
        return pellark::GetInkName(printer, colourCode, name, nameChars);
      },
      kExceptionCodes);
}

// The definitions have the types that callers bind them with.
static_assert(std::is_same_v<decltype(&PrGetRkvSpec), pellark::PrGetRkvSpecFn>);
static_assert(std::is_same_v<decltype(&PrGetStaticInkInfo), pellark::PrGetStaticInkInfoFn>);
// The four level exports have the same parameter list, so these checks cannot notice one that
// passes another's worker or trace name.
static_assert(std::is_same_v<decltype(&PrGetInkStatus), pellark::PrGetInkStatusFn>);
static_assert(std::is_same_v<decltype(&PrGetInkStatusEx), pellark::PrGetInkStatusExFn>);
static_assert(std::is_same_v<decltype(&PrGetRkvMonitorTimer), pellark::PrGetRkvMonitorTimerFn>);
static_assert(std::is_same_v<decltype(&PrGetInkName), pellark::PrGetInkNameFn>);

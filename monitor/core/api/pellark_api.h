// The status library's interface as its callers see it: the result codes,
// the records that cross it, the types of all 29 exports and their ordinals.
// pellark.dll is a 32-bit library; its exports are cdecl and exported by
// name and ordinal. The driver's modules, the status window, the 64-bit
// query library's program and the tests call through this header;
// the library's own export definitions are checked against its types.
//
// Records are little-endian and packed as listed; text arrays are UTF-16,
// zero-terminated inside the array. Records holding pointers have the i686
// layout in the deliverable (asserted when pointers are 4 bytes) and the
// natural 64-bit layout in the x86_64 build of the same sources (the form the
// 64-bit query library hands to its callers). Records without pointers have
// one layout everywhere, asserted in every build.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define PELLARK_CDECL __cdecl
#else
#define PELLARK_CDECL
#endif

// The window handle type of <windows.h> (a pointer to this tag), without
// pulling the whole platform header into every caller.
struct HWND__;

namespace pellark {

using PrWindow = HWND__*;

// ---------------------------------------------------------------------------
// Result codes
// ---------------------------------------------------------------------------

// The negative result codes of the exports. Each export's description says
// which of them it returns; the one-shot status read uses some of the same
// numbers with meanings of its own. The ink status exports and the
// genuine-cartridge check pass on the cartridge checks' failures unchanged:
// -51, -59, -61 and -62 (the bidirectional library not usable) with the
// meanings of their own, and -63 to -66 below.
enum ExportResult : int {
  kResultFailure = -1,             // general failure of an export that returns 0/1/-1
  kResultNullArgument = -50,       // a required pointer is null
  kResultEmptyPrinter = -51,       // the printer name is empty
  kResultNoDriver = -52,           // no driver name for the printer
  kResultDriverLookup = -53,       // the spooler's driver and port lookup failed
  kResultOtherModel = -55,         // resource libraries not loaded / the printer reports another model
  kResultNoProfile = -56,          // no profile file for the printer
  kResultBufferTooSmall = -57,     // the needed size has been written back
  kResultLevelUnsupported = -58,   // the supported level has been set to 1
  kResultChipCheck = -59,          // chip status check failed, or no working memory
  kResultNoBidiLibrary = -60,      // the bidirectional library is not available
  kResultNoChannel = -61,          // no read-write channel could be selected or opened
  kResultDetailTooSmall = -62,     // the detail buffer's size has been set to 80
  kResultStatusCheck = -63,        // the chip check's status: missing, not parsed or not for nine inks
  kResultNoSlotToQuery = -64,      // the status's check mask names no ink slot to ask
  kResultChipQuery = -65,          // a cartridge chip could not be asked: no command thread, not sent, or no reply
  kResultChipReply = -66,          // a chip's reply did not parse after three sends of its query
  kResultNoInk = -68,              // none of the colour bits names an ink
  kResultRedirection = -69,        // binding the per-user registry redirection failed
  kResultNoResourceLibrary = -71,  // the resource library did not load
  kResultInterfaceBusy = -72,      // another thread or process uses the information interface
  kResultException = -99,          // an exception was raised while the export worked
};

// ---------------------------------------------------------------------------
// Records of the information exports
// ---------------------------------------------------------------------------

// The number of ink slots every slot-ordered record array holds.
constexpr int kRecordSlots = 9;

// PrGetRkvSpec, level 1: what the model offers for monitoring.
struct RkvSpec {
  uint32_t dwTimeOut;            // 0: always 20
  char16_t szVersion[16];        // 4: profile value "NVWVER" (at most 15 characters)
  char16_t szDriverName[260];    // 36: profile value "DRVNAME"
  uint8_t byCsicSupport;         // 556: 1 when the chip section names any ink
  uint8_t byCsicInkNum;          // 557
  uint8_t byMainteTankNum;       // 558
  uint8_t pad559;                // 559: 0
};
static_assert(offsetof(RkvSpec, szVersion) == 4);
static_assert(offsetof(RkvSpec, szDriverName) == 36);
static_assert(offsetof(RkvSpec, byCsicSupport) == 556);
static_assert(offsetof(RkvSpec, byCsicInkNum) == 557);
static_assert(offsetof(RkvSpec, byMainteTankNum) == 558);
static_assert(sizeof(RkvSpec) == 560);

// PrGetStaticInkInfo, level 1: one per slot, nine in slot order.
struct StaticInkInfo {
  char16_t szName[20];   // 0: ink text(s) of the slot
  uint32_t dwColorCode;  // 40: colour bit(s) of the slot
};
static_assert(offsetof(StaticInkInfo, dwColorCode) == 40);
static_assert(sizeof(StaticInkInfo) == 44);
static_assert(sizeof(StaticInkInfo) * kRecordSlots == 396);

// PrGetInkStatus: the live state of one slot, nine in slot order.
struct IcStatus {
  char16_t szName[20];   // 0
  uint32_t dwColorCode;  // 40: 0 when the slot's ink code is unknown
  uint8_t byRemain;      // 44: 0..100, or 110/114/105 for the reply's markers
  uint8_t byCondition;   // 45
  uint8_t byGenuine;     // 46: 0 genuine, 1 not genuine, 0xFF no chip information
  uint8_t byCapacity;    // 47
};
static_assert(offsetof(IcStatus, dwColorCode) == 40);
static_assert(offsetof(IcStatus, byRemain) == 44);
static_assert(offsetof(IcStatus, byCondition) == 45);
static_assert(offsetof(IcStatus, byGenuine) == 46);
static_assert(offsetof(IcStatus, byCapacity) == 47);
static_assert(sizeof(IcStatus) == 48);
static_assert(sizeof(IcStatus) * kRecordSlots == 432);

// PrGetInkStatusEx: the cartridge chip of one slot, nine in slot order.
struct IcStatusEx {
  uint8_t byGenuine;     // 0: 0 when the logo check passed, else 1
  uint8_t pad1;          // 1: 0
  char16_t Logo[20];     // 2: logo text of the chip record
  char16_t szName[20];   // 42: cartridge name; empty when the ink code is unknown
  uint8_t pad82[2];      // 82: 0
  uint32_t dwColorCode;  // 84
  uint8_t byYear;        // 88: production year byte of the chip record
  uint8_t byMonth;       // 89: production month byte of the chip record
  uint8_t pad90[2];      // 90: 0
};
static_assert(offsetof(IcStatusEx, Logo) == 2);
static_assert(offsetof(IcStatusEx, szName) == 42);
static_assert(offsetof(IcStatusEx, dwColorCode) == 84);
static_assert(offsetof(IcStatusEx, byYear) == 88);
static_assert(offsetof(IcStatusEx, byMonth) == 89);
static_assert(sizeof(IcStatusEx) == 92);
static_assert(sizeof(IcStatusEx) * kRecordSlots == 828);

// The caller's header at lpData of PrGetInkStatus.
struct InkStatusRequest {
  uint32_t bChipDataValid;          // out: low byte only
  uint32_t dwIcStatusSize;          // in/out: set to 432
  IcStatus* lpIcStatus;             // in: nine IcStatus
  uint8_t byReserved[10];           // out: the status's first reserved bytes
  uint32_t dwMainteTankStatusSize;  // in/out: 2 bytes per tank
  uint8_t* lpMainteTankStatus;      // in: (level, state) per tank; may be null
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(InkStatusRequest, dwIcStatusSize) == 4);
static_assert(offsetof(InkStatusRequest, lpIcStatus) == 8);
static_assert(offsetof(InkStatusRequest, byReserved) == 12);
static_assert(offsetof(InkStatusRequest, dwMainteTankStatusSize) == 24);
static_assert(offsetof(InkStatusRequest, lpMainteTankStatus) == 28);
static_assert(sizeof(InkStatusRequest) == 32);
#else
static_assert(offsetof(InkStatusRequest, dwIcStatusSize) == 4);
static_assert(offsetof(InkStatusRequest, lpIcStatus) == 8);
static_assert(offsetof(InkStatusRequest, byReserved) == 16);
static_assert(offsetof(InkStatusRequest, dwMainteTankStatusSize) == 28);
static_assert(offsetof(InkStatusRequest, lpMainteTankStatus) == 32);
static_assert(sizeof(InkStatusRequest) == 40);
#endif

// The sizes the exports demand of these headers: the deliverable's (32 and
// 12 bytes) in the i686 build, the natural layout in the x86_64 build.
constexpr uint32_t kInkStatusRequestBytes = sizeof(InkStatusRequest);

// One maintenance tank in the tank buffer, tank 1 first.
struct MainteTankPair {
  uint8_t level;  // the reply's tank byte; 0xFF when unknown
  uint8_t state;  // 2 the tank's error, 1 its warning, else 0
};
static_assert(sizeof(MainteTankPair) == 2);
// Bytes of the maintenance-tank buffer per tank: level, then state.
constexpr uint32_t kMainteTankPairBytes = sizeof(MainteTankPair);

// The caller's header at lpData of PrGetInkStatusEx.
struct InkStatusExRequest {
  uint32_t dwStatus;          // out: the chip check's availability word
  uint32_t dwIcStatusExSize;  // in/out: set to 828
  IcStatusEx* lpIcStatusEx;   // in: nine IcStatusEx
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(InkStatusExRequest, lpIcStatusEx) == 8);
static_assert(sizeof(InkStatusExRequest) == 12);
#else
static_assert(offsetof(InkStatusExRequest, lpIcStatusEx) == 8);
static_assert(sizeof(InkStatusExRequest) == 16);
#endif
constexpr uint32_t kInkStatusExRequestBytes = sizeof(InkStatusExRequest);

// ---------------------------------------------------------------------------
// Records of the genuine-cartridge check
// ---------------------------------------------------------------------------

// The result pair: [0] 1 when any slot has a logo error; [1] the user's
// answer (1, or 2 when the warning was cancelled).
constexpr int kGenuineResultInts = 2;

struct GenuineDetailEntry {
  uint8_t m1;           // 0: low byte of the slot's ink code
  uint8_t m2;           // 1: the slot's ink colour byte
  uint8_t unused2[2];   // 2: not written
  uint32_t LogoError;   // 4: 1 when the slot's chip failed the logo check
};
static_assert(offsetof(GenuineDetailEntry, LogoError) == 4);
static_assert(sizeof(GenuineDetailEntry) == 8);

// The detail buffer: the entry pointer addresses the buffer's own entries.
struct GenuineDetail {
  uint32_t count;                         // 9
  GenuineDetailEntry* entries;            // this buffer's entry[0]
  GenuineDetailEntry entry[kRecordSlots];
};
// The size the callers pass and the export demands: 80 bytes with the
// entries at 8 in the deliverable; the x86_64 build of the same sources has
// the natural layout (88 bytes, entries at 16).
constexpr uint32_t kGenuineDetailBytes = sizeof(GenuineDetail);
constexpr uint32_t kGenuineDetailEntriesOffset = offsetof(GenuineDetail, entry);
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(GenuineDetail, entries) == 4);
static_assert(kGenuineDetailEntriesOffset == 8);
static_assert(kGenuineDetailBytes == 80);
#else
static_assert(offsetof(GenuineDetail, entries) == 8);
static_assert(kGenuineDetailEntriesOffset == 16);
static_assert(kGenuineDetailBytes == 88);
#endif

// PrGetPrinterStatus2's genuine byte.
enum GenuineAnswer : uint8_t {
  kGenuineUndetermined = 0,
  kGenuineNotGenuine = 1,  // a cartridge or a maintenance box is not genuine
  kGenuineAll = 2,
};

// PrStartView's window kinds.
enum ViewType : int32_t {
  kViewPopup = 1,
  kViewDetail = 2,
  kViewProgress = 3,
};

// ---------------------------------------------------------------------------
// Export types (every text UTF-16 unless the name ends in A)
// ---------------------------------------------------------------------------

// Monitoring registration.
using PrSetRegDefaultValueFn = int32_t(PELLARK_CDECL*)(const wchar_t* printer, const wchar_t* driver,
                                                       const wchar_t* port, const wchar_t* model,
                                                       const wchar_t* datFile);
using PrReleaseRegistryFn = int32_t(PELLARK_CDECL*)(const wchar_t* printer, const wchar_t* driver,
                                                    const wchar_t* port, const wchar_t* model);
using PrMonitoringStartFn = int32_t(PELLARK_CDECL*)(PrWindow monitorWindow, const wchar_t* printer,
                                                    const wchar_t* driver, const wchar_t* port,
                                                    const wchar_t* model, const wchar_t* datFile,
                                                    const wchar_t* resource, const uint8_t* jobData);
using PrGetChannelFn = int32_t(PELLARK_CDECL*)(uint32_t* channel);
using PrCheckModelIDFn = int32_t(PELLARK_CDECL*)();
using PrMonitoringEndFn = int32_t(PELLARK_CDECL*)();
using PrGetTimerValueFn = int32_t(PELLARK_CDECL*)(uint32_t channel, int32_t* isNetwork);

// Printing-side status.
using PrGetStatusFn = int32_t(PELLARK_CDECL*)(int32_t enableGetStatusErr, int32_t* popup, int32_t* soundPlay,
                                              int32_t* printing, int32_t* realStatusNo, int32_t* simpleStatusNo);

// Windows.
using PrStartPreferenceFn = int32_t(PELLARK_CDECL*)(const wchar_t* printer, const wchar_t* driver,
                                                    const wchar_t* port, const wchar_t* model,
                                                    const wchar_t* datFile, const wchar_t* resource);
using PrStartViewFn = int32_t(PELLARK_CDECL*)(int32_t viewType, const wchar_t* printer, const wchar_t* driver,
                                              const wchar_t* port, const wchar_t* model, const wchar_t* datFile,
                                              const wchar_t* resource, const uint8_t* jobData,
                                              uint32_t jobDataSize);
using PrDocumentPropertiesFn = int32_t(PELLARK_CDECL*)(const wchar_t* printer);
using PrDisplaySpoolJobFn = int32_t(PELLARK_CDECL*)(const wchar_t* printer, PrWindow owner);
using PrEntryIconDlgFn = int32_t(PELLARK_CDECL*)(const wchar_t* printer, const wchar_t* driver,
                                                 const wchar_t* port, const wchar_t* model);
using PrPackagePopUpFn = int32_t(PELLARK_CDECL*)(const wchar_t* printer, const wchar_t* driver,
                                                 const wchar_t* port, const wchar_t* model,
                                                 const wchar_t* inkNumber, const wchar_t* inkStatus);

// Consumables ordering and the support address. The categories
// PrGetLunveyUrl answers from the registry; any other goes to the driver's
// support-URL module.
enum SupportUrlCategory : int32_t {
  XW_CT_BUYINK = 2,   // the ordering page, with prefix and status text
  XW_CT_ELINK = 6,    // the support page
  XW_CT_SMART = 7,    // the smart-ordering page
  XW_CT_SINTRO = 11,  // the ordering introduction page
};
// PrGetLunveyUrl's answers.
enum SupportUrlResult : int32_t {
  kUrlCopied = 0,
  kUrlNone = 1,
  kUrlBufferTooSmall = 2,
};
using PrGetLunveyUrlFn = int32_t(PELLARK_CDECL*)(const wchar_t* printer, const wchar_t* driver,
                                                 const wchar_t* port, const wchar_t* model, int32_t category,
                                                 const wchar_t* additional, int32_t* sizeBytes,
                                                 wchar_t* buffer);
using PrDurvanPopUpFn = int32_t(PELLARK_CDECL*)(const wchar_t* printer, const wchar_t* driver,
                                                const wchar_t* port, const wchar_t* model, const wchar_t* mode,
                                                const wchar_t* inkLeft, const wchar_t* colorCode,
                                                const wchar_t* inkCode);
using PrDurvSameDrvsFn = int32_t(PELLARK_CDECL*)(const wchar_t* driver, const wchar_t* model,
                                                 const wchar_t* mode);

// Tray agent installation.
using PrIconInstallFn = int32_t(PELLARK_CDECL*)(const wchar_t* printerOption, const wchar_t* driver,
                                                const wchar_t* modelOption);

// Information exports: level, support level, data and its size in bytes.
using PrGetRkvSpecFn = int32_t(PELLARK_CDECL*)(const wchar_t* friendlyName, uint32_t level,
                                               uint32_t* supportLevel, void* data, uint32_t* dataBytes);
using PrGetStaticInkInfoFn = PrGetRkvSpecFn;
using PrGetInkStatusFn = PrGetRkvSpecFn;    // data: an InkStatusRequest
using PrGetInkStatusExFn = PrGetRkvSpecFn;  // data: an InkStatusExRequest
using PrGetRkvMonitorTimerFn = int32_t(PELLARK_CDECL*)(const wchar_t* friendlyName, uint32_t* monitor,
                                                       uint32_t* timer);
// The name buffer's size counts characters.
using PrGetInkNameFn = int32_t(PELLARK_CDECL*)(const wchar_t* friendlyName, uint32_t colorCode, wchar_t* name,
                                               uint32_t* nameChars);

// Genuine-cartridge check: result pair, detail buffer, its size in bytes.
using PrCheckGenuineCartridgeAFn = int32_t(PELLARK_CDECL*)(const char* printer, int32_t* result,
                                                           GenuineDetail* detail, uint32_t* detailBytes);
using PrCheckGenuineCartridgeWFn = int32_t(PELLARK_CDECL*)(const wchar_t* printer, int32_t* result,
                                                           GenuineDetail* detail, uint32_t* detailBytes);

// One-shot status read: the reply buffer belongs to the caller and goes back
// through PrReleasePrinterStatus.
using PrGetPrinterStatusFn = int32_t(PELLARK_CDECL*)(const char* printer, uint8_t** reply);
using PrGetPrinterStatus2Fn = int32_t(PELLARK_CDECL*)(const wchar_t* printer, uint8_t** reply, uint8_t* genuine);
using PrReleasePrinterStatusFn = void(PELLARK_CDECL*)(uint8_t* reply);

// ---------------------------------------------------------------------------
// Ordinals
// ---------------------------------------------------------------------------

enum ExportOrdinal : uint16_t {
  kOrdinalSetRegDefaultValue = 1,
  kOrdinalReleaseRegistry = 2,
  kOrdinalMonitoringStart = 3,
  kOrdinalGetChannel = 4,
  kOrdinalCheckModelID = 5,
  kOrdinalMonitoringEnd = 6,
  kOrdinalGetTimerValue = 7,
  kOrdinalGetStatus = 8,
  kOrdinalStartPreference = 9,
  kOrdinalStartView = 10,
  kOrdinalDocumentProperties = 11,
  kOrdinalDisplaySpoolJob = 12,
  kOrdinalEntryIconDlg = 13,
  kOrdinalGetLunveyUrl = 14,
  kOrdinalDurvanPopUp = 15,
  kOrdinalDurvSameDrvs = 16,
  kOrdinalPackagePopUp = 17,
  kOrdinalIconInstall = 18,
  kOrdinalGetRkvSpec = 19,
  kOrdinalGetStaticInkInfo = 20,
  kOrdinalGetInkStatus = 21,
  kOrdinalGetInkStatusEx = 22,
  kOrdinalGetRkvMonitorTimer = 23,
  kOrdinalGetInkName = 24,
  kOrdinalCheckGenuineCartridgeA = 25,
  kOrdinalCheckGenuineCartridgeW = 26,
  kOrdinalGetPrinterStatus = 27,
  kOrdinalGetPrinterStatus2 = 28,
  kOrdinalReleasePrinterStatus = 29,
};

struct ExportEntry {
  const char* name;
  ExportOrdinal ordinal;
};

// Every export, in ordinal order. Callers find them by name; the .def gives
// each the ordinal listed here.
constexpr ExportEntry kExports[] = {
    {"PrSetRegDefaultValue", kOrdinalSetRegDefaultValue},
    {"PrReleaseRegistry", kOrdinalReleaseRegistry},
    {"PrMonitoringStart", kOrdinalMonitoringStart},
    {"PrGetChannel", kOrdinalGetChannel},
    {"PrCheckModelID", kOrdinalCheckModelID},
    {"PrMonitoringEnd", kOrdinalMonitoringEnd},
    {"PrGetTimerValue", kOrdinalGetTimerValue},
    {"PrGetStatus", kOrdinalGetStatus},
    {"PrStartPreference", kOrdinalStartPreference},
    {"PrStartView", kOrdinalStartView},
    {"PrDocumentProperties", kOrdinalDocumentProperties},
    {"PrDisplaySpoolJob", kOrdinalDisplaySpoolJob},
    {"PrEntryIconDlg", kOrdinalEntryIconDlg},
    {"PrGetLunveyUrl", kOrdinalGetLunveyUrl},
    {"PrDurvanPopUp", kOrdinalDurvanPopUp},
    {"PrDurvSameDrvs", kOrdinalDurvSameDrvs},
    {"PrPackagePopUp", kOrdinalPackagePopUp},
    {"PrIconInstall", kOrdinalIconInstall},
    {"PrGetRkvSpec", kOrdinalGetRkvSpec},
    {"PrGetStaticInkInfo", kOrdinalGetStaticInkInfo},
    {"PrGetInkStatus", kOrdinalGetInkStatus},
    {"PrGetInkStatusEx", kOrdinalGetInkStatusEx},
    {"PrGetRkvMonitorTimer", kOrdinalGetRkvMonitorTimer},
    {"PrGetInkName", kOrdinalGetInkName},
    {"PrCheckGenuineCartridgeA", kOrdinalCheckGenuineCartridgeA},
    {"PrCheckGenuineCartridgeW", kOrdinalCheckGenuineCartridgeW},
    {"PrGetPrinterStatus", kOrdinalGetPrinterStatus},
    {"PrGetPrinterStatus2", kOrdinalGetPrinterStatus2},
    {"PrReleasePrinterStatus", kOrdinalReleasePrinterStatus},
};
constexpr int kExportCount = 29;
static_assert(sizeof(kExports) / sizeof(kExports[0]) == kExportCount);

}  // namespace pellark

// The records of the information exports filled from what the workers
// gathered: the profile's values, the parsed status with the chip check's
// answers, the chip records. Platform-free; the texts come through the
// callbacks, so the tables here are tested without a printer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "monitor/core/api/pellark_api.h"
#include "monitor/core/cartridge/csic_record.h"
#include "monitor/core/status/status_buff.h"
#include "monitor/core/status/status_tables.h"

namespace pellark {

constexpr uint32_t kRkvSpecTimeOut = 20;
constexpr uint32_t kStaticInkInfoBytes = sizeof(StaticInkInfo) * kRecordSlots;  // 396
constexpr uint32_t kIcStatusBytes = sizeof(IcStatus) * kRecordSlots;            // 432
constexpr uint32_t kIcStatusExBytes = sizeof(IcStatusEx) * kRecordSlots;        // 828
constexpr size_t kRequestReservedBytes = 10;

// Copies the text into a UTF-16 array of `units` units, cut so that the last
// unit stays 0; the rest of the array is zeroed.
void CopyRecordText(char16_t* out, size_t units, const std::wstring& text);
template <size_t N>
void CopyRecordText(char16_t (&out)[N], const std::wstring& text) {
  CopyRecordText(out, N, text);
}
std::wstring RecordText(const char16_t* text, size_t units);

// The profile's values of the model as the workers read them.
struct RkvSpecValues {
  std::wstring version;  // "NVWVER"
  std::wstring driver;   // "DRVNAME"
  int32_t csicInkNum = 0;
  int32_t mainteTankNum = 0;
};
void FillRkvSpec(RkvSpec& out, const RkvSpecValues& values);

// The ink table's row of that ink code; null when there is none.
const InkTableRow* FindInkRow(uint16_t inkCode);

// An ink's text of the slot (empty when there is none).
using InkTextSource = std::function<std::wstring(uint16_t inkCode, int slot)>;

// The static line-up of slots 0..8: colour bits and the inks' texts, from
// the rows of `table` (closed by a row of slot -1) that name each slot. The
// ink table gives a slot one row; a table that gives it several (the tests')
// ORs their bits and joins their non-empty texts with '/'.
void FillStaticInkInfo(StaticInkInfo (&out)[kRecordSlots], const InkTextSource& text,
                       const InkTableRow* table = InkTable);

// The live state of the nine slots. `logoErrors` are the status check's
// nine flags (1 = not genuine); null when the check gave no chip
// information.
void FillIcStatus(IcStatus (&out)[kRecordSlots], const StatusBuff& status, const uint32_t* logoErrors,
                  const InkTextSource& text);

// The tank count of the profile as a count of pairs: 0..255, else 0.
uint32_t TankPairCount(int32_t profileCount);
// Writes `tanks` pairs for the model; `capacityBytes` bounds the writing.
// The bytes written.
uint32_t FillTankPairs(uint8_t* out, uint32_t capacityBytes, uint32_t tanks, const StatusBuff& status);

// The status's first reserved bytes: ten, or its count when that is 1..9.
void CopyRequestReserved(uint8_t (&out)[kRequestReservedBytes], const StatusBuff& status);

// The chip query's answers of the nine slots.
struct ChipQueryAnswers {
  const uint32_t* logoErrors = nullptr;     // nine flags, 1 = logo text error
  const CsicInfoRecord* records = nullptr;  // nine chip records
  std::function<std::wstring(int slot)> cartridgeName;
};
// `inkCodes` are the slots' ink codes.
void FillIcStatusEx(IcStatusEx (&out)[kRecordSlots], const ChipQueryAnswers& answers,
                    const uint16_t (&inkCodes)[kRecordSlots]);

}  // namespace pellark

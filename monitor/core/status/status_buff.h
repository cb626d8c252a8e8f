// The parsed status record: one fixed layout that every later step reads
// (status numbers, the status window and its views, the cartridge-chip
// dialogs, the information exports). The layout is the same in the 32-bit
// library, the x64 test build and the native build.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pellark {

constexpr size_t kInkSlots = 10;
constexpr size_t kInkCodes = 20;
constexpr size_t kWarnings = 30;
constexpr size_t kJobNameBytes = 32;
constexpr size_t kMediaBytes = 10;
constexpr size_t kTankBytes = 10;
constexpr size_t kReservedBytes = 20;

// Remain markers shared by both reply forms.
constexpr uint8_t kRemainNotAvailable = 0xFF;  // "n", "NA"
constexpr uint8_t kRemainError = 0xFE;         // "r", "w", "RE", "WE"
constexpr uint8_t kRemainNoCartridge = 0xFD;   // "i", "CI"

struct alignas(8) StatusBuff {
  uint8_t byStatus;
  uint8_t byError;
  uint8_t byInkCount;
  uint8_t byInkRemain[kInkSlots];
  uint8_t byInkCodeCount;
  uint16_t wInkCode[kInkCodes];  // binary: [j] ink code, [10 + j] colour byte of slot j
  uint64_t qwInkStateMask;
  uint64_t qwInkWarningMask;
  uint8_t byWarningCount;
  uint8_t byWarning[kWarnings];
  uint8_t byRC;
  uint32_t bCancelRequest;
  uint32_t dwJobID;
  char szJobName[kJobNameBytes + 1];
  uint8_t byMedia[kMediaBytes];
  uint8_t byPaperRemainValid;
  uint8_t byPaperRemainUnit;
  uint8_t byPaperRemainHigh;
  uint8_t byPaperRemainLow;
  // Binary type 0x28's first byte: bit 0x08 lets a job held for the
  // job-time alert go on (8, the bit set, when the reply has no such field).
  uint8_t byJobAlertFlags;
  // Binary type 0x24: the cartridge logo flag word; bit k of the low half
  // is ink slot k's logo-check result, bit 16 + k its RC flag.
  uint32_t dwLogoFlagWord;
  // Binary type 0x0E: the cartridge check mask, bit k = ink slot k.
  uint32_t dwCheckMask;
  uint32_t dwReservedCount;
  uint8_t byReserved[kReservedBytes];
  uint8_t byInkExtra[kInkSlots];
  uint8_t byTankCount;
  uint8_t byTankData[kTankBytes];
  // Binary type 0x29: the genuine-cartridge word of the cartridge checks.
  uint32_t dwGenuineResult;
  // Binary type 0x2A: parsed and kept, read by nothing.
  uint32_t dwUnreadWord;
  uint8_t byMediaType[kMediaBytes];
  uint8_t byMediaSize[kMediaBytes];
};

static_assert(offsetof(StatusBuff, byInkRemain) == 3);
static_assert(offsetof(StatusBuff, byInkCodeCount) == 13);
static_assert(offsetof(StatusBuff, wInkCode) == 14);
static_assert(offsetof(StatusBuff, qwInkStateMask) == 56);
static_assert(offsetof(StatusBuff, qwInkWarningMask) == 64);
static_assert(offsetof(StatusBuff, byWarningCount) == 72);
static_assert(offsetof(StatusBuff, byWarning) == 73);
static_assert(offsetof(StatusBuff, byRC) == 103);
static_assert(offsetof(StatusBuff, bCancelRequest) == 104);
static_assert(offsetof(StatusBuff, dwJobID) == 108);
static_assert(offsetof(StatusBuff, szJobName) == 112);
static_assert(offsetof(StatusBuff, byMedia) == 145);
static_assert(offsetof(StatusBuff, byPaperRemainValid) == 155);
static_assert(offsetof(StatusBuff, byJobAlertFlags) == 159);
static_assert(offsetof(StatusBuff, dwLogoFlagWord) == 160);
static_assert(offsetof(StatusBuff, dwCheckMask) == 164);
static_assert(offsetof(StatusBuff, dwReservedCount) == 168);
static_assert(offsetof(StatusBuff, byReserved) == 172);
static_assert(offsetof(StatusBuff, byInkExtra) == 192);
static_assert(offsetof(StatusBuff, byTankCount) == 202);
static_assert(offsetof(StatusBuff, byTankData) == 203);
static_assert(offsetof(StatusBuff, dwGenuineResult) == 216);
static_assert(offsetof(StatusBuff, dwUnreadWord) == 220);
static_assert(offsetof(StatusBuff, byMediaType) == 224);
static_assert(offsetof(StatusBuff, byMediaSize) == 234);
static_assert(sizeof(StatusBuff) == 248);

// Puts every field to the value it has when a reply holds nothing for it.
void ResetStatusBuff(StatusBuff& status);

}  // namespace pellark

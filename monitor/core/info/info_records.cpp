/*
 * Turns the profile's values, the parsed printer status and the chip answers into the fixed
 * records that the information exports hand to their callers. The fill functions for the record
 * arrays zero them first and then work slot by slot, taking colours from the ink table and texts
 * from callbacks, so a slot without a known ink keeps colour 0 and an empty name. Nothing here
 * talks to the printer or keeps state between calls. Functions with a null check or a size
 * argument stay within the caller's bounds; the others count on full-length arrays.
 */
#include "monitor/core/info/info_records.h"

#include <algorithm>
#include <cstring>

#include "monitor/core/info/ink_names.h"

namespace pellark {
namespace {

// Raw remain bytes and what the record says for them.
constexpr uint8_t kRemainEmpty = 0;
// Stand in for three raw marker bytes in RecordRemain; an empty slot needs no code of its own, as
// its 0 is passed on.
constexpr uint8_t kRecordRemainNotAvailable = 110;
constexpr uint8_t kRecordRemainError = 114;
constexpr uint8_t kRecordRemainNoCartridge = 105;

// The values of byCondition. The function of the same name further down hides this type's name, so
// code after it has to write `enum Condition` to mean the type.
enum Condition : uint8_t {
  kConditionNormal = 0,
  kConditionWarning = 1,
  kConditionEmpty = 2,
  kConditionNotAvailable = 3,
  kConditionError = 4,
  kConditionNoCartridge = 5,
};

constexpr uint8_t kNoChipInformation = 0xFF;
// Base codes: the slot number is added, so slot 3 warns with 0x13 for low ink and 0x33 for near
// end.
constexpr uint8_t kWarningLowInk = 0x10;
constexpr uint8_t kWarningNearEnd = 0x30;

// The maintenance tanks of a model with three: error and warning codes.
constexpr uint32_t kKnownTankCount = 3;
// Both tables are indexed by the tank's position, so their order must stay in step with each other
// and with the level bytes of the status.
constexpr uint8_t kTankErrors[kKnownTankCount] = {0x10, 0x39, 0x2E};
constexpr uint8_t kTankWarnings[kKnownTankCount] = {0x20, 0x24, 0x22};
constexpr uint8_t kTankLevelUnknown = 0xFF;
constexpr uint8_t kTankStateError = 2;
constexpr uint8_t kTankStateWarning = 1;

// One less than the 20 units of the name array, which leaves room for the terminator.
constexpr int kStaticNameChars = 19;

bool HasWarning(const StatusBuff& status, uint8_t code) {
  // The count comes from the printer's status and may exceed the array, so it is capped before the
  // loop.
  const size_t count = std::min<size_t>(status.byWarningCount, kWarnings);
  for (size_t i = 0; i < count; ++i) {
    if (status.byWarning[i] == code) return true;
  }
  return false;
}

uint8_t RecordRemain(uint8_t raw) {
  switch (raw) {
    case kRemainNotAvailable: return kRecordRemainNotAvailable;
    case kRemainError: return kRecordRemainError;
    case kRemainNoCartridge: return kRecordRemainNoCartridge;
    default: return raw;
  }
}

uint8_t Condition(const StatusBuff& status, int slot) {
  // A marker in the remain byte settles the condition before any warning is looked at: an empty
  // slot that also has a low-ink warning is reported as empty.
  switch (status.byInkRemain[slot]) {
    case kRemainEmpty: return kConditionEmpty;
    case kRemainNotAvailable: return kConditionNotAvailable;
    case kRemainError: return kConditionError;
    case kRemainNoCartridge: return kConditionNoCartridge;
    default: break;
  }
  const uint8_t s = static_cast<uint8_t>(slot);
  if (HasWarning(status, kWarningLowInk + s) || HasWarning(status, kWarningNearEnd + s)) return kConditionWarning;
  return kConditionNormal;
}

}  // namespace

void CopyRecordText(char16_t* out, size_t units, const std::wstring& text) {
  if (!out || units == 0) return;
  std::fill(out, out + units, u'\0');
  // The zero size was refused above, so the subtraction cannot wrap.
  const size_t n = std::min(text.size(), units - 1);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<char16_t>(text[i]);
}

std::wstring RecordText(const char16_t* text, size_t units) {
  std::wstring out;
  for (size_t i = 0; i < units && text[i] != u'\0'; ++i) out += static_cast<wchar_t>(text[i]);
  return out;
}

void FillRkvSpec(RkvSpec& out, const RkvSpecValues& values) {
  // Clears padding and unused units as well, because the record is later copied out byte by byte.
  std::memset(&out, 0, sizeof(out));
  out.dwTimeOut = kRkvSpecTimeOut;
  CopyRecordText(out.szVersion, values.version);
  CopyRecordText(out.szDriverName, values.driver);
  out.byCsicSupport = values.csicInkNum != 0 ? 1 : 0;
  // Just the low byte is stored, so 260 would be recorded as 4, whereas the support flag above
  // looks at the whole number.
  out.byCsicInkNum = static_cast<uint8_t>(values.csicInkNum & 0xFF);
  out.byMainteTankNum = static_cast<uint8_t>(values.mainteTankNum & 0xFF);
}

const InkTableRow* FindInkRow(uint16_t inkCode) {
  // The table has no count; the row with slot -1 ends the walk and must stay last. The first row
  // with the code wins.
  for (const InkTableRow* row = InkTable; row->slot != -1; ++row) {
    if (row->inkCode == inkCode) return row;
  }
  return nullptr;
}

void FillStaticInkInfo(StaticInkInfo (&out)[kRecordSlots], const InkTextSource& text, const InkTableRow* table) {
  std::memset(out, 0, sizeof(out));
  for (int slot = 0; slot < kRecordSlots; ++slot) {
    uint32_t colour = 0;
    std::wstring names;
    for (const InkTableRow* row = table; row->slot != -1; ++row) {
      if (row->slot != slot) continue;
      // Added before the text is asked for, so an ink without a text still shows in the colour
      // bits.
      colour |= GetInkColorBit(row->colourKey);
      const std::wstring name = text(row->inkCode, slot);
      if (name.empty()) continue;
      if (!names.empty()) names += L'/';
      names += name;
    }
    out[slot].dwColorCode = colour;
    CopyRecordText(out[slot].szName, names.substr(0, kStaticNameChars));
  }
}

void FillIcStatus(IcStatus (&out)[kRecordSlots], const StatusBuff& status, const uint32_t* logoErrors,
                  const InkTextSource& text) {
  std::memset(out, 0, sizeof(out));
  for (int slot = 0; slot < kRecordSlots; ++slot) {
    IcStatus& r = out[slot];
    const uint16_t inkCode = status.wInkCode[slot];
    // An ink code that the table lacks leaves colour and name blank; the remain, condition and
    // capacity bytes below are filled all the same.
    if (const InkTableRow* row = FindInkRow(inkCode)) {
      r.dwColorCode = GetInkColorBit(row->colourKey);
      CopyRecordText(r.szName, text(inkCode, slot));
    }
    r.byRemain = RecordRemain(status.byInkRemain[slot]);
    r.byCondition = Condition(status, slot);
    // Three answers: 1 for a logo error, 0 for none, 0xFF when the check gave no chip information.
    r.byGenuine = logoErrors ? (logoErrors[slot] != 0 ? 1 : 0) : kNoChipInformation;
    r.byCapacity = status.byInkExtra[slot];
  }
}

uint32_t TankPairCount(int32_t profileCount) {
  return profileCount >= 0 && profileCount <= 255 ? static_cast<uint32_t>(profileCount) : 0;
}

uint32_t FillTankPairs(uint8_t* out, uint32_t capacityBytes, uint32_t tanks, const StatusBuff& status) {
  if (!out) return 0;
  // The division rounds down, so a buffer that ends in the middle of a pair gets no half pair.
  const uint32_t pairs = std::min(tanks, capacityBytes / kMainteTankPairBytes);
  for (uint32_t i = 0; i < pairs; ++i) {
    uint8_t level = kTankLevelUnknown;
    uint8_t state = 0;
    // The code tables fit a model with three tanks. For another number each pair is written as
    // level unknown (0xFF) and state 0.
    if (tanks == kKnownTankCount) {
      if (i < std::min<uint32_t>(status.byTankCount, kTankBytes)) level = status.byTankData[i];
      // An error outranks a warning. With byError 0x39 the second tank gets state 2, and the other
      // two are judged by their warnings.
      if (status.byError == kTankErrors[i]) {
        state = kTankStateError;
      } else if (HasWarning(status, kTankWarnings[i])) {
        state = kTankStateWarning;
      }
    }
    out[i * kMainteTankPairBytes] = level;
    out[i * kMainteTankPairBytes + 1] = state;
  }
  return pairs * kMainteTankPairBytes;
}

void CopyRequestReserved(uint8_t (&out)[kRequestReservedBytes], const StatusBuff& status) {
  // A count of 0 or of ten and more copies all ten bytes. A count of 4 copies four and leaves the
  // caller's other six as they were.
  size_t n = kRequestReservedBytes;
  if (status.dwReservedCount >= 1 && status.dwReservedCount < kRequestReservedBytes) n = status.dwReservedCount;
  std::memcpy(out, status.byReserved, n);
}

void FillIcStatusEx(IcStatusEx (&out)[kRecordSlots], const ChipQueryAnswers& answers,
                    const uint16_t (&inkCodes)[kRecordSlots]) {
  std::memset(out, 0, sizeof(out));
  for (int slot = 0; slot < kRecordSlots; ++slot) {
    IcStatusEx& r = out[slot];
    // Missing flags read as 0 here, unlike in FillIcStatus, which marks missing chip information
    // with 0xFF.
    r.byGenuine = answers.logoErrors && answers.logoErrors[slot] != 0 ? 1 : 0;
    if (answers.records) {
      const CsicInfoRecord& chip = answers.records[slot];
      CopyRecordText(r.Logo, chip.logo);
      r.byYear = chip.pdy;
      r.byMonth = chip.pdm;
    }
    // The chip's logo and date above do not depend on the ink table; colour and name do.
    if (const InkTableRow* row = FindInkRow(inkCodes[slot])) {
      r.dwColorCode = GetInkColorBit(row->colourKey);
      if (answers.cartridgeName) CopyRecordText(r.szName, answers.cartridgeName(slot));
    }
  }
}

}  // namespace pellark

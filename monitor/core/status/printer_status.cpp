/*
 * Answers questions about one status from copies taken at construction: the parsed record, the
 * chosen row, its display class and the trouble aid. GetStatusMessage and MakeSubMessage start
 * from the row's text ids, so they work without a parsed reply; most other getters check bValid
 * and give 0, -1 or an empty text without one. Texts are loaded through Text and, where they hold
 * a value, filled in by the template helpers. Ink lists walk nine slots, testing each slot's four
 * bits in the record's state and warning masks.
 */
#include "monitor/core/status/printer_status.h"

#include <algorithm>
#include <cstring>

#include "monitor/core/status/text_template.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

bool IsInkListId(int id) {
  switch (id) {
    case IDS_INKLIST_STATE012_A:
    case IDS_INKLIST_STATE123:
    case IDS_INKLIST_STATE012_B:
    case IDS_INKLIST_STATE012_C:
    case IDS_INKLIST_STATE012_D:
    case IDS_INKLIST_WARNING0:
    case IDS_INKLIST_WARNING1:
    case IDS_INKLIST_STATE3:
      return true;
    default: return false;
  }
}

// Each slot owns four bits of a mask: slot 2, bit 3 is mask bit 11.
bool Bit(uint64_t mask, int slot, int bit) { return (mask >> (4 * slot + bit)) & 1u; }

}  // namespace

// In a mask built by GetInkStateMask, a slot's bits mean empty (0), error (1), not available (2)
// and no cartridge (3). A state mask of 0x80 is therefore slot 1 without a cartridge: the STATE123
// and STATE3 lists name it, the STATE012 lists do not. The warning lists skip such a slot even
// when its warning bit is set.
bool SubMessageListsSlot(int id, uint64_t s, uint64_t w, int i) {
  switch (id) {
    case IDS_INKLIST_STATE012_A:
    case IDS_INKLIST_STATE012_B:
    case IDS_INKLIST_STATE012_C:
    case IDS_INKLIST_STATE012_D:
      return Bit(s, i, 0) || Bit(s, i, 1) || Bit(s, i, 2);
    case IDS_INKLIST_STATE123: return Bit(s, i, 1) || Bit(s, i, 2) || Bit(s, i, 3);
    case IDS_INKLIST_STATE3: return Bit(s, i, 3);
    case IDS_INKLIST_WARNING0: return Bit(w, i, 0) && !Bit(s, i, 3);
    case IDS_INKLIST_WARNING1: return Bit(w, i, 1) && !Bit(s, i, 3);
    default: return false;
  }
}

CPrinterStatus::CPrinterStatus(const StatusServices& services) : services_(services) {
  std::memset(&statusBuff_, 0, sizeof(statusBuff_));
}

// The delegated constructor zeroes the record first, so a null info.status leaves a status that is
// not valid but still has its row, display class and trouble aid. Row and record are copied, so
// the caller's may go away afterwards; hResInfo is copied as a bare pointer.
CPrinterStatus::CPrinterStatus(const StatusClassInfo& info, const StatusServices& services) : CPrinterStatus(services) {
  if (info.status) {
    bValid = 1;
    statusBuff_ = *info.status;
  }
  if (info.row) row_ = *info.row;
  if (info.displayClass) displayClass_ = *info.displayClass;
  troubleInfo_ = info.trouble;
  bResetAvailable = info.allowButtons;
}

// Clears the output first, so a missing text service gives an empty string and false.
bool CPrinterStatus::Text(int id, std::wstring& out) const {
  out.clear();
  return services_.texts && services_.texts->LoadText(id, out);
}

int CPrinterStatus::GetStatusBuff(StatusBuff* out) const {
  if (!bValid || !out) return 0;
  *out = statusBuff_;
  return 1;
}

// 0 without a parsed reply, 2 when the status byte is 0x03, 1 for every other status.
int CPrinterStatus::GetPrintingState() const {
  if (!bValid) return 0;
  return statusBuff_.byStatus == 0x03 ? 2 : 1;
}

int CPrinterStatus::GetDisplayClass(DisplayClassRow* out) const {
  if (out) *out = displayClass_;
  return 1;
}

// The type is returned even when out is null, so a caller can ask for it alone.
int CPrinterStatus::GetTroubleDialogInfo(TroubleDialogInfo* out) const {
  if (out) *out = troubleInfo_;
  return troubleInfo_.nType;
}

int CPrinterStatus::GetStatusMessage(std::wstring& out) const {
  return Text(row_.nMessageId, out) ? static_cast<int>(out.size()) : 0;
}

int CPrinterStatus::MakeSubMessage(std::wstring& out) const {
  const int id = row_.nSubMessageId;
  std::wstring text;
  out.clear();
  if (!Text(id, text)) return 0;
  const StatusBuff& s = statusBuff_;
  // The remaining amount is a big-endian pair: bytes 1 and 44 make 300, which the two REAL texts
  // show as 3.0 and the other ids of this range as 300.
  if (id >= IDS_PAPER_REMAIN_FIRST && id <= IDS_PAPER_REMAIN_LAST) {
    const int value = s.byPaperRemainHigh * 256 + s.byPaperRemainLow;
    out = (id == IDS_PAPER_REMAIN_REAL_A || id == IDS_PAPER_REMAIN_REAL_B) ? FormatRealTemplate(text, value / 100.0) : FormatIntTemplate(text, value);
  } else if (IsInkListId(id)) {
    std::wstring list;
    // Slots without a name are left out; each listed name ends with its own line break, the last
    // one included.
    for (int slot = 0; slot < 9; ++slot) {
      if (!SubMessageListsSlot(id, s.qwInkStateMask, s.qwInkWarningMask, slot)) continue;
      const std::wstring name = services_.inks ? services_.inks->InkName(s, slot) : std::wstring();
      if (!name.empty()) list += name + L"\r\n";
    }
    out = FormatTextTemplate(text, list);
  } else {
    out = text;
  }
  return static_cast<int>(out.size());
}

int CPrinterStatus::GetStatusJobID(uint32_t* out) const {
  if (!bValid || !out) return 0;
  *out = statusBuff_.dwJobID;
  return 1;
}

// Maps units 0, 1 and 2 to 82, 83 and 84; -1 stands for no valid amount or an unknown unit.
int CPrinterStatus::GetPaperRemainNo() const {
  if (!bValid || statusBuff_.byPaperRemainValid != 1) return -1;
  switch (statusBuff_.byPaperRemainUnit) {
    case 0: return 82;
    case 1: return 83;
    case 2: return 84;
    default: return -1;
  }
}

int CPrinterStatus::GetMediaPictureId() const {
  if (!bValid) return 0;
  if (statusBuff_.byMediaType[0] == 0 && statusBuff_.byMediaType[1] == 0) return IDB_MEDIA_NONE;
  if (statusBuff_.byMedia[0] == 3) return IDB_MEDIA_KIND3;
  if (statusBuff_.byMedia[0] == 2) return IDB_MEDIA_KIND2;
  return 0;
}

void CPrinterStatus::GetMediaTypeText(std::wstring& out) const {
  out.clear();
  if (!bValid) return;
  const int mediaClass = statusBuff_.byMediaType[0];
  const int code = statusBuff_.byMediaType[1];
  // The order of the tests matters: class 1 is looked up by its code even when that code is 15,
  // and only other classes with code 15 use the media byte for the lookup. A negative id, or a
  // combination none of the branches takes, leaves the text empty.
  if (mediaClass == 0 && code == 0) {
    Text(IDS_MEDIA_TYPE_NONE, out);
  } else if (mediaClass == 1) {
    const int id = MediaNameStringId(code, 255);
    if (id >= 0) Text(id, out);
  } else if (code == 15) {
    const int id = MediaNameStringId(15, statusBuff_.byMedia[0]);
    if (id >= 0) Text(id, out);
  } else if (mediaClass == 2) {
    std::wstring text;
    if (Text(IDS_MEDIA_TYPE_CODE, text)) out = FormatIntTemplate(text, code);
  }
}

void CPrinterStatus::GetMediaSizeText(std::wstring& out) const {
  out.clear();
  if (!bValid) return;
  const int value = statusBuff_.byMediaSize[0] * 256 + statusBuff_.byMediaSize[1];
  std::wstring text;
  if (value == 0) {
    Text(IDS_MEDIA_SIZE_NONE, out);
  } else if (Text(IDS_MEDIA_SIZE_INCHES, text)) {
    // Whole inches, rounded down: size bytes 33 and 192 make 8640, and 8640 / 360 gives 24.
    out = FormatIntTemplate(text, value / 360);
  }
}

void CPrinterStatus::GetPaperRemainText(std::wstring& out) const {
  out.clear();
  if (!bValid) return;
  const int value = statusBuff_.byPaperRemainHigh * 256 + statusBuff_.byPaperRemainLow;
  std::wstring text;
  const int unit = statusBuff_.byPaperRemainUnit;
  // Units from 2 up get the "none" text. Unit 0 counts hundredths, so 1234 is formatted as 12.34,
  // while unit 1 is shown as it stands. If a template fails to load, the output stays empty.
  if (unit >= 2) {
    Text(IDS_PAPER_REMAIN_NONE, out);
  } else if (unit == 0 && Text(IDS_PAPER_REMAIN_METRES, text)) {
    out = FormatRealTemplate(text, value / 100.0);
  } else if (unit == 1 && Text(IDS_PAPER_REMAIN_FEET, text)) {
    out = FormatIntTemplate(text, value);
  }
}

// A slot is warned by code 0x10 or 0x30 plus its number, so slot 4 answers to 0x14 and 0x34. The
// count is capped at the array's size before it bounds the loop.
int CPrinterStatus::IsInkWarned(int slot) const {
  if (slot < 0 || slot > 8) return 0;
  const size_t count = std::min<size_t>(statusBuff_.byWarningCount, kWarnings);
  for (size_t i = 0; i < count; ++i) {
    const int code = statusBuff_.byWarning[i];
    if (code == 0x10 + slot || code == 0x30 + slot) return 1;
  }
  return 0;
}

// The output must be exactly nine bytes, although the record has ten slots; an unknown kind
// returns 0 and leaves it untouched.
int CPrinterStatus::GetInkInfo(int kind, uint8_t* out, size_t count) const {
  if (!bValid || !out || count != 9) return 0;
  const StatusBuff& s = statusBuff_;
  switch (kind) {
    case 0:
      std::memcpy(out, s.byInkRemain, 9);
      return 1;
    case 1:
      // Replaces the three remain markers with the letters of the text reply and passes real
      // levels through.
      for (int i = 0; i < 9; ++i) {
        const uint8_t r = s.byInkRemain[i];
        out[i] = r == kRemainError ? 'r' : r == kRemainNotAvailable ? 'n' : r == kRemainNoCartridge ? 'i' : r;
      }
      return 1;
    case 2:
      std::memcpy(out, s.byInkExtra, 9);
      return 1;
    case 3:
      // The first match decides: error 4, not available 3, empty 2, no cartridge 5, then warned 1,
      // otherwise 0. An empty slot that also has a warning thus reports 2.
      for (int i = 0; i < 9; ++i) {
        const uint8_t r = s.byInkRemain[i];
        out[i] = r == kRemainError ? 4 : r == kRemainNotAvailable ? 3 : r == 0 ? 2 : r == kRemainNoCartridge ? 5
                                                                                     : IsInkWarned(i) ? 1 : 0;
      }
      return 1;
    case 4: {
      std::memset(out, 0, 9);
      // Stops at nine because the colour bytes of a binary reply start at wInkCode[10]; slots
      // beyond the count stay 0.
      const size_t n = std::min<size_t>({s.byInkCodeCount, 9, kInkCodes});
      for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(s.wInkCode[i] & 0xFF);
      return 1;
    }
    default:
      return 0;
  }
}

int CPrinterStatus::GetTankState(int kind, uint8_t* out, size_t count) const {
  if (!bValid || !out || count != 3) return 0;
  const StatusBuff& s = statusBuff_;
  if (kind == 0) {
    // Without tank data all three bytes are 0xFF; with fewer than three, the rest are 0, so a
    // count of 2 leaves out[2] at 0.
    if (s.byTankCount == 0) {
      std::memset(out, 0xFF, 3);
    } else {
      std::memset(out, 0, 3);
      const size_t n = std::min<size_t>({s.byTankCount, 3, kTankBytes});
      std::memcpy(out, s.byTankData, n);
    }
    return 1;
  }
  if (kind == 1) {
    static const uint8_t kFullError[3] = {0x10, 0x39, 0x2E};
    static const uint8_t kNearWarning[3] = {0x20, 0x24, 0x22};
    // This count is the number of warnings and hides the parameter, already known to be 3.
    const size_t count = std::min<size_t>(s.byWarningCount, kWarnings);
    for (int t = 0; t < 3; ++t) {
      out[t] = 0;
      // A tank's error outranks its warning: error 0x39 sets tank 1 to 2, and the continue keeps a
      // 0x24 warning from lowering it to 1.
      if (s.byError == kFullError[t]) {
        out[t] = 2;
        continue;
      }
      for (size_t i = 0; i < count; ++i) {
        if (s.byWarning[i] == kNearWarning[t]) out[t] = 1;
      }
    }
    return 1;
  }
  return 0;
}

int CPrinterStatus::GetReservedBytes(uint8_t* out, size_t count) const {
  if (!out) return 0;
  // A count of 0 selects the whole array, so the caller then gets its fill bytes. The copy is also
  // held to the caller's size and the array's 20 bytes.
  const size_t n = statusBuff_.dwReservedCount > 0 ? statusBuff_.dwReservedCount : kReservedBytes;
  const size_t copy = std::min({count, n, kReservedBytes});
  std::memcpy(out, statusBuff_.byReserved, copy);
  return static_cast<int>(copy);
}

// Returns a separate copy by value, not a reference to this object.
CPrinterStatus CPrinterStatus::CopyFrom(const CPrinterStatus& other) {
  *this = other;
  return *this;
}

}  // namespace pellark

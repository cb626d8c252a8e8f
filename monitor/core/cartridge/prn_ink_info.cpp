/*
 * Builds cartridge texts from two sources: names from the resource strings and type numbers from
 * the [InkInfo] section of the printer driver's data file. The slot methods first find a row in a
 * cartridge slot table, which supplies the text id and colour index that the base class looks up.
 * DataFileFor turns the printer name into a file and remembers the last answer, so lookups change
 * the object even when they only return text. In the slot methods that return an int, 1 means that
 * a row was found, not that its texts exist.
 */
#include "monitor/core/cartridge/prn_ink_info.h"

#include "monitor/core/cartridge/cartridge_slot_table.h"
#include "monitor/core/status/ink_codes.h"
#include "monitor/core/status/status_tables.h"

namespace pellark {
namespace {

void Clip(std::wstring& text, size_t chars) {
  if (text.size() > chars) text.resize(chars);
}

bool IsInkSlot(int slot) { return slot >= 0 && slot < static_cast<int>(kInkKinds); }

}  // namespace

bool CPrnInkInfo::GetCardridgeTypeName(int textId, std::wstring& out) const {
  out.clear();
  if (!sources_.texts || !sources_.texts->LoadText(textId, out)) {
    // Cleared again because a failed LoadText may already have written to it.
    out.clear();
    return false;
  }
  Clip(out, kInkTextChars);
  return !out.empty();
}

bool CPrnInkInfo::ReadInkInfoEntry(const std::wstring& file, int colourIndex, std::wstring& out) const {
  out.clear();
  const wchar_t* key = InkInfoKey(colourIndex);
  if (!key || !sources_.files) return false;
  out = sources_.files->ReadString(file, L"InkInfo", key, kInkTextChars);
  Clip(out, kInkTextChars);
  return !out.empty();
}

bool CPrnInkInfo::DataFileFor(const std::wstring& printer, std::wstring& file) {
  // Only the last printer is remembered, so switching between two asks the spooler at each switch.
  // A failed search stores nothing: the earlier pair stays valid and the next call asks again.
  if (dataFile_.empty() || dataFilePrinter_ != printer) {
    std::wstring found;
    if (!sources_.spooler || !sources_.spooler->FindDataFile(printer, found) || found.empty()) return false;
    dataFilePrinter_ = printer;
    dataFile_ = found;
  }
  file = dataFile_;
  return true;
}

std::optional<std::wstring> CPrnInkInfo::GetCardridgeTypeNum(const wchar_t* printer, int nameId, int colourIndex) {
  if (!printer) return std::nullopt;
  std::wstring file;
  if (!DataFileFor(printer, file)) return std::nullopt;
  std::wstring name;
  std::wstring type;
  if (!GetCardridgeTypeName(nameId, name) || !ReadInkInfoEntry(file, colourIndex, type)) return std::nullopt;
  std::wstring joined = name + type;
  Clip(joined, kCartridgeTypeNumChars);
  return joined;
}

bool CPrnInkInfo::GetVifInkInfo(const wchar_t* printer, int colourIndex, std::wstring& out) {
  out.clear();
  if (!printer) return false;
  std::wstring file;
  if (!DataFileFor(printer, file)) return false;
  return ReadInkInfoEntry(file, colourIndex, out);
}

bool CPrnInkInfo::GetVifInkInfoVertical(const wchar_t* printer, int colourIndex, std::wstring& out) {
  std::wstring text;
  out.clear();
  if (!GetVifInkInfo(printer, colourIndex, text)) return false;
  std::wstring lines;
  // Each '/' adds one character: "A/B" becomes A, CR, LF, B, four in all. A text of 127 characters
  // with a single '/' reaches 128 and is refused whole, leaving out empty.
  for (wchar_t c : text) {
    if (c == L'/') {
      lines += L"\r\n";
    } else {
      lines.push_back(c);
    }
    if (lines.size() > kInkTextChars) return false;
  }
  out = lines;
  return true;
}

std::wstring CPrnInkInfo::GetInkInfoText(const wchar_t* printer, uint16_t inkCode, int slot) {
  if (!printer) return std::wstring();
  // With true the row must match the ink code as well as the slot, so a slot holding another ink
  // yields no text.
  const CartridgeSlotRow* row = FindCartridgeSlotRow(kCartridgeNameTable, slot, true, inkCode);
  std::wstring text;
  if (!row || !GetVifInkInfo(printer, row->colourIndex, text)) return std::wstring();
  return text;
}

int CPrnInkInfoEx::GetInkCartridgeNumber(const StatusBuff& status, int slot, std::wstring& out) {
  out.clear();
  // The status holds ink codes for slots 0..8 only; any other slot would
  // read a colour byte or beyond the list.
  if (!IsInkSlot(slot)) return 0;
  const CartridgeSlotRow* row = FindCartridgeSlotRow(kCartridgeNameTable, slot, true, status.wInkCode[slot]);
  if (!row) return 0;
  // Missing texts become an empty string while the return stays 1; callers must test out to tell.
  out = GetCardridgeTypeNum(printer_.c_str(), row->textId, row->colourIndex).value_or(std::wstring());
  return 1;
}

int CPrnInkInfoEx::GetCardridgeTypeNumBySlot(int slot, std::wstring& out) {
  out.clear();
  // With false the ink code plays no part, and the 0 passed for it is only a filler.
  const CartridgeSlotRow* row = FindCartridgeSlotRow(kCartridgeMessageNameTable, slot, false, 0);
  if (!row) return 0;
  out = GetCardridgeTypeNum(printer_.c_str(), row->textId, row->colourIndex).value_or(std::wstring());
  return 1;
}

int CPrnInkInfoEx::GetVifInkInfoBySlot(uint16_t inkCode, int slot, std::wstring& out) {
  out.clear();
  if (slot < 0) return 0;
  const CartridgeSlotRow* row = FindCartridgeSlotRow(kCartridgeOrderNameTable, slot, true, inkCode);
  if (!row) return 0;
  GetVifInkInfoVertical(printer_.c_str(), row->colourIndex, out);
  return 1;
}

int CPrnInkInfoEx::GetVifInkInfoBySlot(uint16_t inkCode, int slot, int /*unused*/, std::wstring& out) {
  return GetVifInkInfoBySlot(inkCode, slot, out);
}

int CPrnInkInfoEx::GetCardridgeInfoBySlot(uint16_t inkCode, int slot, std::wstring& name, std::wstring& text) {
  name.clear();
  text.clear();
  if (slot < 0) return 0;
  const CartridgeSlotRow* row = FindCartridgeSlotRow(kCartridgeOrderNameTable, slot, true, inkCode);
  if (!row) return 0;
  // The two lookups are independent: either string can come back empty while the other is filled.
  GetCardridgeTypeName(row->textId, name);
  GetVifInkInfoVertical(printer_.c_str(), row->colourIndex, text);
  return 1;
}

int CPrnInkInfoEx::GetCardridgeInfoDefault(uint16_t, int, std::wstring&, std::wstring&) { return 1; }

int CPrnInkInfoEx::GetInkCodeList(uint16_t* out, size_t bytes) {
  if (!out || bytes < kInkKinds * sizeof(uint16_t)) return 0;
  for (size_t i = 0; i < kInkKinds; ++i) out[i] = kInkCodeList[i];
  return 1;
}

int CPrnInkInfoEx::GetColorCodeBySlot(int slot) {
  if (!IsInkSlot(slot)) return 0;
  // The table ends with a row whose slot is -1, which the loop relies on to stop; the first row
  // for the slot wins.
  for (const InkTableRow* row = InkTable; row->slot != -1; ++row) {
    if (row->slot == slot) return row->colourCode;
  }
  return 0;
}

std::wstring CartridgeInkNames::InkName(const StatusBuff& status, int slot) const {
  std::wstring name;
  // The return value can be ignored, since the callee clears name first: an unknown slot, another
  // ink code or a missing text all give an empty name. The printer is the one info_ was built for,
  // and the call may update its remembered data file although InkName is const.
  info_.GetInkCartridgeNumber(status, slot, name);
  return name;
}

}  // namespace pellark

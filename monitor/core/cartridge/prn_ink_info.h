// Texts about the ink cartridges of a printer: cartridge names from the
// resource library, and the per-colour [InkInfo] texts of the printer
// driver's data file. CPrnInkInfo looks them up by text id and colour
// index; CPrnInkInfoEx by ink slot, through the cartridge slot tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "monitor/core/cartridge/csic_profile.h"
#include "monitor/core/status/status_buff.h"
#include "monitor/core/status/status_services.h"

namespace pellark {

// The spooler's answer for a printer's driver: its data file (the level-2
// driver record's data-file path); false when the printer does not open or
// the record cannot be read.
class DriverDataFileFinder {
 public:
  virtual ~DriverDataFileFinder() = default;
  virtual bool FindDataFile(const std::wstring& printer, std::wstring& path) const = 0;
};

// Where the texts come from: the resource library's strings, INI values
// and the spooler. None is owned; all must outlive the lookup object.
struct InkInfoSources {
  const StatusTexts* texts = nullptr;
  const ProfileReader* files = nullptr;
  const DriverDataFileFinder* spooler = nullptr;
};

// Longest text of one lookup (a 128-character buffer), and of a joined
// name and type.
constexpr size_t kInkTextChars = 127;
constexpr size_t kCartridgeTypeNumChars = 258;

class CPrnInkInfo {
 public:
  explicit CPrnInkInfo(const InkInfoSources& sources) : sources_(sources) {}
  virtual ~CPrnInkInfo() = default;
  CPrnInkInfo(const CPrnInkInfo&) = delete;
  CPrnInkInfo& operator=(const CPrnInkInfo&) = delete;

  // The resource text `textId`, at most 127 characters; false when missing.
  bool GetCardridgeTypeName(int textId, std::wstring& out) const;
  // [InkInfo] of `file` under the colour index's key, at most 127
  // characters; false when empty or the index has no key (the file is then
  // not read).
  bool ReadInkInfoEntry(const std::wstring& file, int colourIndex, std::wstring& out) const;
  // The cartridge name `nameId` directly followed by the [InkInfo] text of
  // the colour index, at most 258 characters; nothing when either is
  // missing, the printer is null or its data file cannot be found.
  std::optional<std::wstring> GetCardridgeTypeNum(const wchar_t* printer, int nameId, int colourIndex);
  // The [InkInfo] text of the colour index for the printer; false when it
  // is missing or the printer is null.
  bool GetVifInkInfo(const wchar_t* printer, int colourIndex, std::wstring& out);
  // As GetVifInkInfo with every '/' replaced by CR LF; false when the text
  // is missing or no longer fits 127 characters.
  bool GetVifInkInfoVertical(const wchar_t* printer, int colourIndex, std::wstring& out);
  // The [InkInfo] text of the cartridge-name row with this slot and ink
  // code; empty when the printer is null or there is no such row.
  std::wstring GetInkInfoText(const wchar_t* printer, uint16_t inkCode, int slot);

 protected:
  const InkInfoSources& sources() const { return sources_; }

 private:
  // The printer's driver data file, asked of the spooler once per printer.
  bool DataFileFor(const std::wstring& printer, std::wstring& file);

  InkInfoSources sources_;
  std::wstring dataFilePrinter_;
  std::wstring dataFile_;
};

class CPrnInkInfoEx : public CPrnInkInfo {
 public:
  CPrnInkInfoEx(const std::wstring& printer, const InkInfoSources& sources)
      : CPrnInkInfo(sources), printer_(printer) {}
  CPrnInkInfoEx(const std::wstring& printer, const std::wstring& secondName, const InkInfoSources& sources)
      : CPrnInkInfo(sources), printer_(printer), secondName_(secondName) {}

  // The cartridge name and type of `slot` when the status's ink code of
  // that slot is the table's; out empty when the texts are missing. 0 for a
  // slot outside 0..8 or another ink code.
  int GetInkCartridgeNumber(const StatusBuff& status, int slot, std::wstring& out);
  // The message name and type of the slot, whatever its ink; 0 when no row.
  int GetCardridgeTypeNumBySlot(int slot, std::wstring& out);
  // The vertical [InkInfo] text of the order-name row with this slot and
  // ink code; 0 when none.
  int GetVifInkInfoBySlot(uint16_t inkCode, int slot, std::wstring& out);
  int GetVifInkInfoBySlot(uint16_t inkCode, int slot, int unused, std::wstring& out);
  // The order name and the vertical [InkInfo] text of that row; 0 when none.
  int GetCardridgeInfoBySlot(uint16_t inkCode, int slot, std::wstring& name, std::wstring& text);
  int GetCardridgeInfoDefault(uint16_t inkCode, int slot, std::wstring& name, std::wstring& text);
  // The nine ink codes of the status model's ink code list into `out`
  // (`bytes` long, at least 18); 0 when null or too short.
  static int GetInkCodeList(uint16_t* out, size_t bytes);
  // The colour code of the ink table's row for the slot; 0 outside 0..8.
  static int GetColorCodeBySlot(int slot);

  const std::wstring& printer() const { return printer_; }

 private:
  std::wstring printer_;
  std::wstring secondName_;
};

// The status model's ink names served by the cartridge texts of one
// printer: the name of slot k is GetInkCartridgeNumber's text.
class CartridgeInkNames : public InkNameLookup {
 public:
  explicit CartridgeInkNames(CPrnInkInfoEx& info) : info_(info) {}
  std::wstring InkName(const StatusBuff& status, int slot) const override;

 private:
  CPrnInkInfoEx& info_;
};

}  // namespace pellark

/*
 * Works out what one slot's row shows without touching a window. Constant tables give a slot its
 * control ids and an ink code its icon, and the cell builders turn chip data into texts.
 * MakeInkInfoCells looks the chip up in the profile, adds the date and the logo result, and puts
 * the no-value text into empty cells as its last step. A text that fails to load counts as empty.
 * Nothing is kept between calls.
 */
#include "monitor/ui/dialogs/ink_info/ink_info_model.h"

#include <algorithm>
#include <vector>

#include "monitor/core/cartridge/logo_flags.h"
#include "monitor/core/status/status_services.h"
#include "monitor/core/status/text_template.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

// Indexed by slot, each row in the field order of InkInfoRow: date, name, text, logo, icon. All
// five are plain ints, so a swapped pair would still compile and put texts into the wrong
// controls.
constexpr InkInfoRow kRows[kCsicSlots] = {
    {IDC_INKINFO_DATE_SLOT0, IDC_INKINFO_NAME_SLOT0, IDC_INKINFO_TEXT_SLOT0, IDC_INKINFO_LOGO_SLOT0,
     IDC_INKINFO_ICON_SLOT0},
    {IDC_INKINFO_DATE_SLOT1, IDC_INKINFO_NAME_SLOT1, IDC_INKINFO_TEXT_SLOT1, IDC_INKINFO_LOGO_SLOT1,
     IDC_INKINFO_ICON_SLOT1},
    {IDC_INKINFO_DATE_SLOT2, IDC_INKINFO_NAME_SLOT2, IDC_INKINFO_TEXT_SLOT2, IDC_INKINFO_LOGO_SLOT2,
     IDC_INKINFO_ICON_SLOT2},
    {IDC_INKINFO_DATE_SLOT3, IDC_INKINFO_NAME_SLOT3, IDC_INKINFO_TEXT_SLOT3, IDC_INKINFO_LOGO_SLOT3,
     IDC_INKINFO_ICON_SLOT3},
    {IDC_INKINFO_DATE_SLOT4, IDC_INKINFO_NAME_SLOT4, IDC_INKINFO_TEXT_SLOT4, IDC_INKINFO_LOGO_SLOT4,
     IDC_INKINFO_ICON_SLOT4},
    {IDC_INKINFO_DATE_SLOT5, IDC_INKINFO_NAME_SLOT5, IDC_INKINFO_TEXT_SLOT5, IDC_INKINFO_LOGO_SLOT5,
     IDC_INKINFO_ICON_SLOT5},
    {IDC_INKINFO_DATE_SLOT6, IDC_INKINFO_NAME_SLOT6, IDC_INKINFO_TEXT_SLOT6, IDC_INKINFO_LOGO_SLOT6,
     IDC_INKINFO_ICON_SLOT6},
    {IDC_INKINFO_DATE_SLOT7, IDC_INKINFO_NAME_SLOT7, IDC_INKINFO_TEXT_SLOT7, IDC_INKINFO_LOGO_SLOT7,
     IDC_INKINFO_ICON_SLOT7},
    {IDC_INKINFO_DATE_SLOT8, IDC_INKINFO_NAME_SLOT8, IDC_INKINFO_TEXT_SLOT8, IDC_INKINFO_LOGO_SLOT8,
     IDC_INKINFO_ICON_SLOT8},
};

// Shorter lists are padded with zeros by the initializer. The black entry fills all five places
// and so has no ending 0; a sixth code needs a larger array.
struct IconCodes {
  int icon;
  uint16_t codes[5];
};
// Codes per icon; 0 ends a list.
constexpr IconCodes kIcons[] = {
    {IDI_INKINFO_BLACK, {0x0001, 0x000B, 0x1101, 0xB101, 0x1140}},
    {IDI_INKINFO_LIGHT_BLACK, {0x000A, 0xA140}},
    {IDI_INKINFO_CYAN, {0x0003, 0x3202}},
    {IDI_INKINFO_MAGENTA, {0x0004, 0x4304}},
    {IDI_INKINFO_LIGHT_CYAN, {0x0006, 0x6210}},
    {IDI_INKINFO_LIGHT_MAGENTA, {0x0007, 0x7320}},
    {IDI_INKINFO_YELLOW, {0x0005, 0x5408}},
    {IDI_INKINFO_INK_9, {0x0009}},
    {IDI_INKINFO_INK_12, {0x000C}},
    {IDI_INKINFO_INK_13, {0x000D}},
    {IDI_INKINFO_INK_14, {0x000E}},
    {IDI_INKINFO_LIGHT_LIGHT_BLACK, {0x000F}},
    {IDI_INKINFO_INK_16, {0x0010}},
};

std::wstring Text(const StatusTexts& texts, int id) {
  std::wstring text;
  return texts.LoadText(id, text) ? text : std::wstring();
}

}  // namespace

const InkInfoRow& InkInfoRowOf(size_t slot) { return kRows[std::min<size_t>(slot, kCsicSlots - 1)]; }

int InkIconForCode(uint16_t code) {
  // Must come before the search, which also compares the padding zeros: code 0 would otherwise
  // match the third place of the light black entry.
  if (code == 0) return 0;
  for (const IconCodes& entry : kIcons) {
    for (uint16_t c : entry.codes) {
      if (c == code) return entry.icon;
    }
  }
  return 0;
}

InkInfoCells NoValueCells(const StatusTexts& texts) {
  const std::wstring none = Text(texts, IDS_INKINFO_NO_VALUE);
  return InkInfoCells{none, none, none, none};
}

InkInfoCells MakeInkInfoCells(const CsicInfoRecord& record, size_t slot, uint32_t flagWord,
                              const InkInfoRowSources& sources) {
  InkInfoCells cells;
  int number = 0;
  CsicFileEntry entry;
  if (FindCsicEntry(sources.profile, sources.texts, sources.profilePath, CsicEntryKind::kBlack, record.ic1,
                    record.ic2, number, entry)) {
    cells.name = entry.name;
    cells.text = Text(sources.texts, IDS_INKINFO_BLACK_TEXT_BASE + number);
  }
  // Runs after the black lookup so that a colour match overwrites both name and text. The text id
  // is the list's base plus the entry's number, so number 1 here gives IDS_INKINFO_COLOR_TEXT_BASE
  // + 1.
  if (FindCsicEntry(sources.profile, sources.texts, sources.profilePath, CsicEntryKind::kColour, record.ic1,
                    record.ic2, number, entry)) {
    cells.name = entry.name;
    cells.text = Text(sources.texts, IDS_INKINFO_COLOR_TEXT_BASE + number);
  }
  // A year byte of 0xFF means no date, whatever the month says. Otherwise both bytes are cut to
  // two digits: 124 and 112 become 24 and 12.
  if (record.pdy != 0xFF) {
    // The format is outside text: used only when it takes exactly two numbers.
    FormatTemplateArgs(Text(sources.texts, IDS_INKINFO_DATE_FORMAT),
                       {TemplateArg::Int(record.pdy % 100), TemplateArg::Int(record.pdm % 100)}, cells.date);
  }
  if (flagWord == kNoInkFlagWord) {
    cells.logo = IsGenuineLogoText(record.logo) ? Text(sources.texts, IDS_INKINFO_LOGO_GENUINE) : record.logo;
  } else {
    uint32_t flags[kCsicSlots] = {};
    CheckLOGOflagErr(flagWord, kAllSlotsMask, flags, sizeof flags);
    // The slot is tested first because it indexes flags, which has one element per slot.
    const bool failed = slot < kCsicSlots && flags[slot] != 0;
    cells.logo = Text(sources.texts, failed ? IDS_INKINFO_LOGO_ERROR : IDS_INKINFO_LOGO_GENUINE);
  }
  const std::wstring none = Text(sources.texts, IDS_INKINFO_NO_VALUE);
  for (std::wstring* cell : {&cells.date, &cells.name, &cells.text, &cells.logo}) {
    if (cell->empty()) *cell = none;
  }
  return cells;
}

}  // namespace pellark

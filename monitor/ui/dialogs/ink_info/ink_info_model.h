// What the ink-information dialog decides without a window: the controls of
// each slot's row, the ink icon of an ink code, the walk over the nine
// slots (one chip query in flight at a time) and the four texts of a row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "monitor/core/cartridge/csic_profile.h"
#include "monitor/core/cartridge/csic_record.h"

namespace pellark {

class StatusTexts;

struct InkInfoRow {
  int date;
  int name;
  int text;
  int logo;
  int icon;
};
// The controls of slot 0..8's row (slots beyond 8 give slot 8's: callers
// check the slot first).
const InkInfoRow& InkInfoRowOf(size_t slot);

// The icon of an ink code, 0 for a code without one.
int InkIconForCode(uint16_t code);

// "No flag word given": the logo cell then shows the chip's own logo text.
constexpr uint32_t kNoInkFlagWord = 0xFFFFFFFFu;

// The nine slots asked one after another. State 0 idle, 1 waiting for the
// current slot's reply, 2 finished (or the current slot's reply taken).
class InkInfoWalk {
 public:
  // Slot 0 asked: state 1.
  void Start() {
    state_ = 1;
    slot_ = 0;
  }
  void Stop() { state_ = 0; }
  // A reply arrived: false (state 2) when the walk is past slot 8 already.
  bool TakeReply() {
    if (slot_ > 8) {
      state_ = 2;
      return false;
    }
    return true;
  }
  void Parsed() { state_ = 2; }
  // On to the next slot: true when it must be asked (state 1), false when
  // the walk is done (state 2).
  bool Next() {
    ++slot_;
    if (slot_ > 8) {
      state_ = 2;
      return false;
    }
    state_ = 1;
    return true;
  }
  int state() const { return state_; }
  int slot() const { return slot_; }

 private:
  int state_ = 0;
  int slot_ = 0;
};

struct InkInfoCells {
  std::wstring date;
  std::wstring name;
  std::wstring text;
  std::wstring logo;
};

// Where a row's texts come from: the profile's known cartridges and the
// resource library's texts.
struct InkInfoRowSources {
  const ProfileReader& profile;
  const StatusTexts& texts;
  std::wstring profilePath;
};

// Every cell of a row showing the no-value text.
InkInfoCells NoValueCells(const StatusTexts& texts);
// The row of a slot whose chip data was read: the cartridge name and text
// of the last matching profile entry (colour entries over black ones), the
// production date, the logo cell (the chip's text, or the genuine text for
// the maker's and the brand's logo; with a flag word the logo check's
// verdict of that slot), and the no-value text in every cell left empty.
InkInfoCells MakeInkInfoCells(const CsicInfoRecord& record, size_t slot, uint32_t flagWord,
                              const InkInfoRowSources& sources);

}  // namespace pellark

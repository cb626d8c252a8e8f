/*
 * Applies the caller's optional record, or defaults when the record is null: the page then ends at
 * printEnd, the choice is -1 and the shifts are 0. The form is looked at only when there is a
 * record, and form 1 alone brings in the shift text. ReadShiftText turns that text into one shift
 * per plane.
 */
#include "render/passes/pass_mode/read_extra.h"

#include "render/passes/state/fv_state.h"

namespace weftrun {
namespace {

constexpr int kShiftTextStart = 3;

// Other characters count as 0, so the text is never refused: "g1" reads as 1.
int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return 0;
}

}  // namespace

void ReadShiftText(FvState& state, const char* text) {
  FvParams& p = state.params;
  for (int32_t& shift : p.planeShift) shift = 0;
  int32_t planes = p.planes < kMaxPlanes ? p.planes : kMaxPlanes;
  // Walk the text only up to its NUL; nothing past it is read.
  int position = 0;
  while (position < kShiftTextStart && text[position] != '\0') ++position;
  if (position < kShiftTextStart) return;
  for (int32_t plane = 0; plane < planes; ++plane) {
    char high = text[position];
    if (high == '\0') return;
    int value = HexDigit(high);
    ++position;
    char low = text[position];
    // A lone last digit is the value itself, not the high half: "1" gives 1, not 16.
    if (low != '\0') {
      value = value * 16 + HexDigit(low);
      ++position;
    }
    if (value > 127) value -= 256;
    p.planeShift[plane] = value * p.bitsPerDot;
    if (low == '\0') return;
  }
}

bool ReadExtra(FvState& state, const FvExtra* extra) {
  FvParams& p = state.params;
  FvRunFlags& run = state.run;
  const auto* record = extra ? static_cast<const FvExtraRecord*>(extra->data) : nullptr;
  int32_t form = 0;
  int32_t pageEnd = p.printEnd;
  int16_t choice = -1;
  const char* shiftText = nullptr;
  if (record) {
    form = extra->form;
    if (form != 0 && form != 1) return false;
    pageEnd = record->pageEnd;
    choice = record->choice;
    if (form == 1) shiftText = record->shiftText;
  }
  if (pageEnd < p.printEnd) return false;
  p.choice = choice;
  p.pageEnd = pageEnd;
  p.pageStep = pageEnd;
  run.useGroup4 = pageEnd > p.printEnd ? 1 : 0;
  p.extraForm = form;
  for (int32_t& shift : p.planeShift) shift = 0;
  if (shiftText) {
    // Set even when the text is too short to hold a shift, so FinishState then still checks the
    // shift resolution and adds the shift room.
    run.hasPlaneShifts = 1;
    ReadShiftText(state, shiftText);
  }
  return !(run.edgeMode != 0 && run.useGroup4);
}

}  // namespace weftrun

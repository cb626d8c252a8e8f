// The ink-monitor popup's rules without registry or process: what each
// ink slot's record becomes after a status, which monitors a status asks
// for, whether a slot's record lets one start, and the monitor's launch
// file and mutex name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "monitor/core/status/status_buff.h"

namespace pellark {

// The popup state of one slot ("IC_JP\PopupInkNN").
struct InkSlotRecord {
  std::wstring color;      // "Color": ink letters of the cartridge last seen
  uint32_t inkRemain = 0;  // "InkRemain"
  uint32_t popup = 0;      // "Popup": 0 none, 1 low-ink monitor shown, 2 ink-end monitor shown
  uint32_t isPopup = 0;    // "IsPopup": non-zero, the slot's popups are off
};

constexpr uint32_t kInkPopupNone = 0;
constexpr uint32_t kInkPopupLow = 1;
constexpr uint32_t kInkPopupEnd = 2;

// The monitor kinds.
constexpr wchar_t kInkMonitorEnd[] = L"E";
constexpr wchar_t kInkMonitorLow[] = L"L";

// The ink letters of an ink code; null for a code without letters.
const wchar_t* InkLettersOf(uint16_t inkCode);

// The slots a status describes: the model's ink count, never more than the
// record holds (a negative count is none).
size_t InkMonitorSlotCount(int32_t modelInkCount);

// The slot's record after a status: another cartridge starts it afresh
// (nothing shown, full, popups on); a percentage above the stored one (a
// refill) clears what was shown; a percentage becomes the stored remain.
// The markers 0xFD to 0xFF leave the remain.
InkSlotRecord UpdateInkSlot(InkSlotRecord record, const std::wstring& letters, uint8_t remain);

struct InkMonitorRequest {
  std::wstring kind;  // kInkMonitorEnd or kInkMonitorLow
  uint32_t slot = 0;
  bool operator==(const InkMonitorRequest& other) const { return kind == other.kind && slot == other.slot; }
};

// The monitors a status asks for, in order: with error 0x05 an ink end for
// every slot at 0; then, for every warning code in order, an ink low for
// the slot it names (0x10 + slot). Only the first `slots` slots count.
std::vector<InkMonitorRequest> PlanInkMonitorRequests(const StatusBuff& status, size_t slots);

// Whether a monitor of `kind` may start for a slot with this record: never
// when its popups are off; an ink low only when nothing was shown; an ink
// end unless an ink end was shown; an empty kind always.
bool InkPopupAllowed(const InkSlotRecord& record, const std::wstring& kind);
// "Popup" after a monitor of `kind` started.
uint32_t InkPopupAfter(const std::wstring& kind);

// The monitor's mutex: the printer name with its backslashes as slashes,
// then the slot as two digits.
std::wstring InkMonitorMutexName(const std::wstring& printer, uint32_t slot);
// "IC_JP\PopupInkNN" below the printer's key.
std::wstring InkSlotKeyPath(const std::wstring& printerKey, uint32_t slot);

struct InkMonitorNames {
  std::wstring printer;
  std::wstring driver;
  std::wstring port;
  std::wstring model;
};

// The launch file's text for a monitor of `kind` for `slot`. False, with
// `missing` naming the first missing name ("Printer Name don't find", ...),
// for an empty name; false with an empty `missing` for a name or kind with a
// double quote inside, which would end its quotes early.
bool InkMonitorLaunchText(const InkMonitorNames& names, const std::wstring& kind, uint32_t slot, std::wstring& text,
                          std::wstring& missing);

}  // namespace pellark

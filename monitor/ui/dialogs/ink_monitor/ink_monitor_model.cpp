/*
 * Turns a printer status into per-slot popup records and start requests without touching the
 * registry or a process; everything passes through arguments and results. PopupInkMonitor first
 * folds the status into each stored record with UpdateInkSlot, then plans the requests. For each
 * request, InkPopupAllowed judges the stored record, InkMonitorLaunchText builds the text, and
 * InkPopupAfter gives the state to store once the program has started. That stored state keeps the
 * next status from starting the same monitor again.
 */
#include "monitor/ui/dialogs/ink_monitor/ink_monitor_model.h"

#include <algorithm>
#include <cwchar>

#include "monitor/core/launch/launch_params.h"
#include "monitor/core/names/kernel_object_name.h"

namespace pellark {
namespace {

constexpr uint8_t kErrorInkEnd = 0x05;
constexpr uint8_t kWarningInkLowFirst = 0x10;

std::wstring TwoDigits(uint32_t value) {
  wchar_t text[16];
  // Pads to at least two digits and does not cut longer values: 3 gives "03", 120 gives "120".
  std::swprintf(text, 16, L"%.2u", static_cast<unsigned>(value));
  return text;
}

bool IsPercentage(uint8_t remain) { return remain < kRemainNoCartridge; }

}  // namespace

const wchar_t* InkLettersOf(uint16_t inkCode) {
  switch (inkCode) {
    case 0x05:
      return L"Y";
    case 0x01:
      return L"BK";
    case 0x06:
      return L"LC";
    case 0x07:
      return L"LM";
    case 0x04:
      return L"M";
    case 0x03:
      return L"C";
    default:
      return nullptr;
  }
}

size_t InkMonitorSlotCount(int32_t modelInkCount) {
  if (modelInkCount <= 0) return 0;
  // The cast relies on the check above: a negative count would become a huge size_t and come out
  // as kInkSlots.
  return std::min(static_cast<size_t>(modelInkCount), kInkSlots);
}

InkSlotRecord UpdateInkSlot(InkSlotRecord record, const std::wstring& letters, uint8_t remain) {
  if (record.color != letters) {
    record.popup = kInkPopupNone;
    // Starting at 100 keeps the new cartridge's first percentage from looking like a refill: at
    // 40, popup stays none and inkRemain becomes 40.
    record.inkRemain = 100;
    record.isPopup = 0;
    record.color = letters;
  }
  if (IsPercentage(remain)) {
    // Must compare before the next line overwrites the old remain. Stored 8 with popup 1: a
    // reading of 60 clears popup, a reading of 5 keeps it.
    if (record.inkRemain < remain) record.popup = kInkPopupNone;
    record.inkRemain = remain;
  }
  return record;
}

std::vector<InkMonitorRequest> PlanInkMonitorRequests(const StatusBuff& status, size_t slots) {
  slots = std::min(slots, kInkSlots);
  std::vector<InkMonitorRequest> requests;
  if (status.byError == kErrorInkEnd) {
    for (size_t i = 0; i < slots; ++i) {
      if (status.byInkRemain[i] == 0) requests.push_back({kInkMonitorEnd, static_cast<uint32_t>(i)});
    }
  }
  const size_t warnings = std::min<size_t>(status.byWarningCount, kWarnings);
  for (size_t w = 0; w < warnings; ++w) {
    for (size_t i = 0; i < slots; ++i) {
      // Warning 0x12 matches i = 2, and nothing when slots is 2. A repeated code yields a repeated
      // request.
      if (status.byWarning[w] == kWarningInkLowFirst + i) {
        requests.push_back({kInkMonitorLow, static_cast<uint32_t>(i)});
      }
    }
  }
  return requests;
}

bool InkPopupAllowed(const InkSlotRecord& record, const std::wstring& kind) {
  if (record.isPopup != 0) return false;
  if (kind == kInkMonitorLow) return record.popup == kInkPopupNone;
  // An end may follow a low (1 < 2), but a low cannot follow an end.
  if (kind == kInkMonitorEnd) return record.popup < kInkPopupEnd;
  return kind.empty();
}

uint32_t InkPopupAfter(const std::wstring& kind) {
  if (kind == kInkMonitorLow) return kInkPopupLow;
  if (kind == kInkMonitorEnd) return kInkPopupEnd;
  return kInkPopupNone;
}

std::wstring InkMonitorMutexName(const std::wstring& printer, uint32_t slot) {
  return KernelObjectName(L"", printer) + TwoDigits(slot);
}

std::wstring InkSlotKeyPath(const std::wstring& printerKey, uint32_t slot) {
  return printerKey + L"\\IC_JP\\PopupInk" + TwoDigits(slot);
}

bool InkMonitorLaunchText(const InkMonitorNames& names, const std::wstring& kind, uint32_t slot, std::wstring& text,
                          std::wstring& missing) {
  text.clear();
  missing.clear();
  const struct {
    const std::wstring& value;
    const wchar_t* missing;
  } fields[] = {{names.printer, L"Printer Name don't find"},
                {names.driver, L"Driver Name don't find"},
                {names.port, L"Port Name don't find"},
                {names.model, L"ModelID Name don't find"}};
  for (const auto& field : fields) {
    if (field.value.empty()) {
      missing = field.missing;
      return false;
    }
  }
  std::wstring printer, driver, port, model, quotedKind;
  if (!QuoteCommandArgument(names.printer, printer) || !QuoteCommandArgument(names.driver, driver) ||
      !QuoteCommandArgument(names.port, port) || !QuoteCommandArgument(names.model, model) ||
      !QuoteCommandArgument(kind, quotedKind)) {
    return false;
  }
  // Assigned only after every quoting succeeded, so a false return leaves text empty. Slot 3 ends
  // it with /X "03".
  text = L"/PPOP\n /p" + printer + L"\n /d" + driver + L"\n /o" + port + L"\n /m" + model + L"\n /PS " + quotedKind +
         L"\n /X \"" + TwoDigits(slot) + L"\"\n";
  return true;
}

}  // namespace pellark

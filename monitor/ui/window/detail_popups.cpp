/*
 * Turns the status a caller holds into a popup or a sound, and gives up quietly when a part it
 * needs is lacking. The two ink functions fetch the status buffer from the keeper themselves,
 * while the sound function works on the status handed to it. Nothing is kept here between calls:
 * the sound rule and the player belong to the caller.
 */
#include "monitor/ui/window/detail_popups.h"

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/ink_order/ink_order.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/ui/dialogs/ink_monitor/ink_monitor.h"

namespace pellark {

void OfferInkOrder(const DetailPrinter& printer, DetailStatusKeeper& keeper) {
  CTraceScope trace(L"CDetail::PopupInkOrder");
  if (printer.recordKey.empty()) return;
  StatusBuff buff{};
  if (!keeper.Buff(&buff)) return;
  CInkOrder order(GetMonitorContext().BaseInfo());
  if (!order.IsEnablePopup(printer.recordKey)) {
    trace.Printf(L"EnablePopup is 0\n");
    return;
  }
  PopupInkOrder(order, printer.recordKey, buff);
}

void PopupInkMonitorFor(const DetailPrinter& printer, DetailStatusKeeper& keeper) {
  InkMonitorTarget target;
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  target.names.printer = printer.printer;
  target.names.driver = info.DriverName;
  target.names.port = printer.port;
  target.names.model = printer.model;
  target.printerKey = printer.recordKey;
  target.inkCount = keeper.Platform().InkColorNum();
  StatusBuff buff{};
  const bool haveBuff = keeper.Buff(&buff);
  // A missing buffer does not stop this popup, unlike the ink-order offer: the call is made with
  // null instead.
  PopupInkMonitor(target, haveBuff ? &buff : nullptr);
}

int PlayStatusSound(const DetailPrinter& printer, CSoundPlayer* sound, SoundRule& rule, bool printing,
                    const CPrinterStatus* status) {
  if (!status) return 0;
  int32_t soundFlag = 0;
  // Called for its sound flag alone; the popup answer is dropped here.
  PopupAsked(printer.printer, printer.port, *status, &soundFlag);
  const int32_t simple = status->Row().nSimpleStatusNo;
  if (!rule.Decide(printing, sound != nullptr, soundFlag != 0, simple)) return 0;
  CTraceScope trace(L"CDetail::SetSoundStatus");  // the trace log's fixed text, not a function's name
  trace.Printf(L"PlaySound : No.%d\n", simple);
  sound->Play(status->Row().nSoundId);
  return 1;
}

}  // namespace pellark

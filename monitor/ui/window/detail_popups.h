// What a status of the status window sets off beside the window: the
// ink-order offer after a good read, the ink-monitor popup after every
// progress update, and the status's sound.
#pragma once

#include <memory>

#include "monitor/core/status/printer_status.h"
#include "monitor/ui/sound/sound_player.h"
#include "monitor/ui/window/detail_printer.h"
#include "monitor/ui/window/detail_status_keeper.h"
#include "monitor/ui/window/window_model.h"

namespace pellark {

void OfferInkOrder(const DetailPrinter& printer, DetailStatusKeeper& keeper);
void PopupInkMonitorFor(const DetailPrinter& printer, DetailStatusKeeper& keeper);
// The sound of `status` when the rule says it plays (`printing`: the
// printing side reads the printer); 1 when it played.
int PlayStatusSound(const DetailPrinter& printer, CSoundPlayer* sound, SoundRule& rule, bool printing,
                    const CPrinterStatus* status);

}  // namespace pellark

// Opening the command channel on which the cartridge dialogs ask the chips:
// the network channel when the printer offers it, on a print server that
// answers SNMP; else channel 0x10000005 with the command bits. The worker
// then runs with the given notice target and period.
#pragma once

#include <windows.h>

#include <cstdint>

#include "monitor/core/command/duo_cmd_chnl.h"

namespace pellark {

constexpr uint32_t kCsicQueryPeriodMs = 500;
// The kind of the chip-data query ("ii") for a nine-ink printer.
constexpr int kNineInkQuery = 9;

// 1 when the channel is open and its worker runs; else the failing step's
// answer (0 or below): the library not usable (-1), no channel to use (0),
// the open's answer, a print server that does not answer SNMP (0), a worker
// that did not start (0). Nothing is left open on failure.
int32_t OpenCsicCommandChannel(CDuoCmdChnl& channel, HWND window, NoticeCallback callback, void* user);

}  // namespace pellark

// What the status window's buttons and its system menu open: the service
// call message, the tip's help, the support target, the ink information
// dialog, the trouble-shooting aid, the ink purchase page, the spooler
// cancel of held jobs, the registry messages and the version dialog. Each
// runs on the window's thread and changes nothing of the window's state.
#pragma once

#include <windows.h>

#include <cstdint>

#include "monitor/core/ordering/support_target.h"
#include "monitor/core/progress/progress_meter.h"
#include "monitor/core/status_platform/utility_types.h"
#include "monitor/ui/dialogs/ink_info/ink_info_dialog.h"
#include "monitor/ui/window/detail_message_box.h"
#include "monitor/ui/window/detail_printer.h"
#include "monitor/ui/window/detail_status_keeper.h"

namespace pellark {

void ShowServiceCall(HWND owner, DetailMessageBox& messages, const DetailPrinter& printer);
// The printer's help file (the model's, else its driver's); empty when it
// has none.
std::wstring TipHelpFile(const DetailPrinter& printer);
// The help topic `context` of the shown tip; an HTML help window it opened
// through `helpWindow` (left as it was otherwise).
void OpenTipHelp(HWND owner, const DetailPrinter& printer, int32_t context, HWND* helpWindow);
void OpenSupport(HWND owner, DetailMessageBox& messages, const DetailPrinter& printer, const SupportTarget& target);
void OpenInkInfo(CInkInfoDlg& dialog, HWND owner, const DetailPrinter& printer, DetailStatusKeeper& keeper);
// The trouble-shooting aid of the current status (page `page` of the
// guide, a shell target, or the utility library's entry).
void RunTroubleAid(HWND owner, const DetailPrinter& printer, const TroubleDialogInfo& info, int32_t page);
// The trouble-shooting aid's `type` with the utility `library`: an ".EXE"
// through the launch-wait dialog, else the library's entry.
void RunUtility(HWND owner, const DetailPrinter& printer, const std::wstring& library, int type, uint16_t inkIndex);
void OpenBuyNowPage(DetailStatusKeeper& keeper);
// The meter's jobs among the spooler's first two cancelled.
void CancelSpoolerJobs(CProgressMeter& meter, const DetailPrinter& printer);
// The messages the installation left in the common record, each once.
void ShowRegistryMessages(HWND owner, DetailMessageBox& messages, HMODULE resources);
// The system menu's version item (false for any other command).
bool OpenVersion(HWND owner, HMODULE resources, WPARAM command);

}  // namespace pellark

/*
 * Turns a status record into what the maintenance band shows, without touching a window or keeping
 * state between calls. TanksOf reads the tank bytes first, then either an error that ends the work
 * early or the warning list. MediaLinesOf takes the picture and texts from the status object, then
 * fills gaps for a loaded medium.
 */
#include "monitor/ui/views/maintenance/maintenance_model.h"

#include <algorithm>

#include "monitor/core/status/printer_status.h"
#include "monitor/core/status/status_buff.h"
#include "monitor/core/status/status_tables.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {

TankDisplay TanksOf(const StatusBuff& record) {
  TankDisplay d;
  bool unusable[kMaintenanceTanks] = {};  // in error or not installed
  for (int j = 0; j < kMaintenanceTanks; ++j) {
    const uint8_t v = record.byTankData[j];
    if (v <= 100) {
      d.text[j] = std::to_wstring(v) + L"%";
      continue;
    }
    d.shown[j] = false;
    if (v == 'n' || v == 'r' || v == 'w') {
      d.badgeIcon = IDI_TANK_ERROR;
      unusable[j] = true;
    } else if (v == 'i') {
      unusable[j] = true;
    }
  }
  // The error code counts only while byStatus is 0. Each code listed here returns before the
  // warnings are read, so a warning in the same record can neither mark a tank nor replace the
  // error badge. With error 0x22 and a first tank byte of 40, the text "40%" set above is cleared
  // again.
  if (record.byStatus == 0) {
    int hiddenTank = -1;
    switch (record.byError) {
      case 0x10: case 0x2E: case 0x39: d.badgeIcon = IDI_TANK_ERROR; return d;
      case 0x22: hiddenTank = 0; break;
      case 0x3A: hiddenTank = 1; break;
      case 0x2D: hiddenTank = 2; break;
      default: break;
    }
    if (hiddenTank >= 0) {
      d.badgeIcon = IDI_TANK_ERROR;
      d.text[hiddenTank].clear();
      d.shown[hiddenTank] = false;
      return d;
    }
  }
  const size_t count = std::min<size_t>(record.byWarningCount, kWarnings);
  for (size_t k = 0; k < count; ++k) {
    int tank = -1;
    switch (record.byWarning[k]) {
      case 0x20: tank = 0; break;
      case 0x24: tank = 1; break;
      case 0x22: tank = 2; break;
      default: break;
    }
    if (tank >= 0 && !unusable[tank]) {
      d.nearFull[tank] = true;
      d.badgeIcon = IDI_TANK_NEAR_FULL;
    }
  }
  return d;
}

MediaLines MediaLinesOf(const CPrinterStatus& status, const std::function<std::wstring(int)>& text) {
  MediaLines lines;
  lines.pictureId = status.GetMediaPictureId();
  status.GetMediaTypeText(lines.type);
  status.GetMediaSizeText(lines.size);
  status.GetPaperRemainText(lines.remain);
  // A status without the paper-left field gives no length: its zero value
  // would read as a roll used up.
  StatusBuff record{};
  if (status.GetStatusBuff(&record) && record.byPaperRemainValid != 1) lines.remain = text(IDS_PAPER_REMAIN_NONE);
  // This return must come before the two fallbacks, or an empty printer would get the cut sheet's
  // picture.
  if (!status.IsValid() || lines.pictureId == IDB_MEDIA_NONE) return lines;
  if (lines.pictureId == 0) lines.pictureId = IDB_MEDIA_KIND2;
  if (lines.type.empty()) lines.type = text(MediaNameStringId(0, 255));
  return lines;
}

}  // namespace pellark

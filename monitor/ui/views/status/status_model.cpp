/*
 * Decides without a window which status controls are on, which ids count as state controls and
 * when blinking starts anew; the two blink functions work on a BlinkMemory that the caller holds.
 */
#include "monitor/ui/views/status/status_model.h"

#include "monitor/resources/resource_ids.h"

namespace pellark {

bool StatusControlOn(int id, bool on, bool helpAvailable, int32_t mode) {
  switch (id) {
    case IDC_STATUS_HELP_ICON:
    case IDC_STATUS_HELP:
      return on && helpAvailable;
    case IDC_STATUS_JOB_NAME:
      return on && mode == 1;
    default:
      return on;
  }
}

bool IsStatusStateControl(int id) {
  switch (id) {
    case IDC_STATUS_PICTURE:
    case IDC_STATUS_MESSAGE:
    case IDC_STATUS_HELP:
    case IDC_STATUS_HELP_ICON:
    case IDC_STATUS_JOB_NAME:
    case IDC_STATUS_HEADER:
    case IDC_STATUS_TITLE:
      return true;
    default:
      return false;
  }
}

bool BlinkRestart(BlinkMemory& memory, const DisplayClassRow& row) {
  bool restart = false;
  if (row.nAnimationId != memory.lastOverlayId) {
    memory.lastOverlayId = row.nAnimationId;
    restart = true;
  } else if (memory.lastIconId != row.nIconId && row.bFlag == 1) {
    // lastIconId is not updated here but in RememberIcon, which has to come afterwards: called
    // first, it would make a new nonzero icon look unchanged.
    restart = true;
  }
  return restart;
}

void RememberIcon(BlinkMemory& memory, const DisplayClassRow& row) {
  memory.lastIconId = row.nIconId != 0 ? row.nIconId : 750;
}

}  // namespace pellark

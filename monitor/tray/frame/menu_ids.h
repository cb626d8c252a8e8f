// The command ids of the tray menu's extra items. Platform-free.
#pragma once

#include "monitor/resources/resource_ids.h"

namespace quillon {

// Extra items have the ids 920 to 998; 920 to 949 start programs with a
// command file (or a utility or the driver update), 950 to 999 go through
// the shell.
constexpr int kFirstExtraId = IDM_TRAY_EXTRA_FIRST;
constexpr int kLastExtraId = IDM_TRAY_EXTRA_LAST;
constexpr int kExtraItemCount = kLastExtraId - kFirstExtraId + 1;  // 79
constexpr int kFirstShellId = IDM_TRAY_SHELL_FIRST;
constexpr int kLastCommandId = IDM_TRAY_COMMAND_LAST;

}  // namespace quillon

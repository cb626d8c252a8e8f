// The command ids of the tray menu's extra items. Platform-free.
#pragma once

namespace quillon {

// Extra items have the ids 920 to 998; 920 to 949 start programs with a
// command file (or a utility or the driver update), 950 to 999 go through
// the shell.
constexpr int kFirstExtraId = 920;
constexpr int kLastExtraId = 998;
constexpr int kExtraItemCount = kLastExtraId - kFirstExtraId + 1;  // 79
constexpr int kFirstShellId = 950;
constexpr int kLastCommandId = 999;

}  // namespace quillon

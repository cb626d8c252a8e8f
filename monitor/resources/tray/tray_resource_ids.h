// Resource ids of the tray agent's house resource library: its context
// menu, its three tray icons and the texts of its menu items. Used by the
// library's .rc and by the agent.
#pragma once

#define IDR_TRAY_MENU 801

#define IDM_TRAY_STATUS_WINDOW 900
#define IDM_TRAY_PREFERENCES 901

#define IDI_TRAY_ICON_0 700
#define IDI_TRAY_ICON_1 701
#define IDI_TRAY_ICON_2 702

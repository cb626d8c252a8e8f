/* The only place the monitoring side's resource ids are numbered: strings,
   dialogs, bitmaps, icons, sounds and data pages. The status library, its
   windows, the tray agent and the house resource libraries' .rc files all
   use these names. Plain macros, so that the resource compiler reads the
   same file as C++. The resource libraries are outside modules: the ids are
   the ones their callers look up; what the house libraries hold under them
   is this project's own. */
#ifndef MONITOR_RESOURCES_RESOURCE_IDS_H
#define MONITOR_RESOURCES_RESOURCE_IDS_H

/* ---- Strings ---------------------------------------------------------- */

/* Monitoring period in seconds when the driver key names none. */
#define IDS_MONITOR_TIMER 1340

/* Notification items the preferences list: how many (a decimal text), then
   the text of each item in the order of the notification-item table. */
#define IDS_NOTIFY_ITEM_COUNT 1000
#define IDS_NOTIFY_ITEM_FIRST 1001
#define IDS_NOTIFY_ITEM_LAST 1005

/* Button sets of a status: each id is the caption of its first button; the
   status window acts on the id. */
#define IDS_CLOSE_ONLY 1600
#define IDS_STOP 1601
#define IDS_DISCHARGE_PAPER 1605
#define IDS_INK_CANCEL 1606
#define IDS_INK_RETURN 1608
#define IDS_INK_STOPRESET 1612
#define IDS_INK_OFFLINE_CANCEL 1614
#define IDS_PRINT 1616

/* Media texts of the status's media fields. */
#define IDS_MEDIA_TYPE_NONE 1930     /* no media type reported */
#define IDS_MEDIA_TYPE_CODE 1931     /* template: the media code */
#define IDS_MEDIA_SIZE_NONE 1932     /* no media size reported */
#define IDS_MEDIA_SIZE_INCHES 1933   /* template: whole inches */
#define IDS_PAPER_REMAIN_NONE 1934   /* unit not given in length */
#define IDS_PAPER_REMAIN_METRES 1935 /* template: a real number */
#define IDS_PAPER_REMAIN_FEET 1936   /* template: an integer */

/* Sub-messages that are templates for the list of inks whose state or
   warning bits the rule names (bits of slot i at 4i .. 4i+3). */
#define IDS_INKLIST_STATE012_A 3024
#define IDS_INKLIST_STATE123 3026
#define IDS_INKLIST_STATE012_B 3029
#define IDS_INKLIST_STATE012_C 3032
#define IDS_INKLIST_STATE012_D 3047
#define IDS_INKLIST_WARNING0 3051
#define IDS_INKLIST_WARNING1 3052
#define IDS_INKLIST_STATE3 3103

/* Sub-messages that are templates for the remaining paper: two take the
   value / 100 as a real number, the others the whole value. */
#define IDS_PAPER_REMAIN_FIRST 3088
#define IDS_PAPER_REMAIN_REAL_A 3088
#define IDS_PAPER_REMAIN_REAL_B 3091
#define IDS_PAPER_REMAIN_LAST 3093

/* Ink names: the ink of colour key k (0..12) is IDS_INK_NAME_BASE + k. */
#define IDS_INK_NAME_BASE 34100
#define IDS_INK_NAME_KEY13 34113
#define IDS_INK_NAME_KEY14 34114
#define IDS_INK_NAME_UNKNOWN 34199

/* Cartridge texts of ink slots 0..8, one block per use: the cartridge name
   (with the type from the driver data file behind it), the name in
   messages, and the name in ordering. Slot k is the block's first id + k. */
#define IDS_CARTRIDGE_NAME_SLOT0 4150
#define IDS_CARTRIDGE_NAME_SLOT1 4151
#define IDS_CARTRIDGE_NAME_SLOT2 4152
#define IDS_CARTRIDGE_NAME_SLOT3 4153
#define IDS_CARTRIDGE_NAME_SLOT4 4154
#define IDS_CARTRIDGE_NAME_SLOT5 4155
#define IDS_CARTRIDGE_NAME_SLOT6 4156
#define IDS_CARTRIDGE_NAME_SLOT7 4157
#define IDS_CARTRIDGE_NAME_SLOT8 4158
#define IDS_CARTRIDGE_MESSAGE_NAME_SLOT0 30665
#define IDS_CARTRIDGE_MESSAGE_NAME_SLOT1 30666
#define IDS_CARTRIDGE_MESSAGE_NAME_SLOT2 30667
#define IDS_CARTRIDGE_MESSAGE_NAME_SLOT3 30668
#define IDS_CARTRIDGE_MESSAGE_NAME_SLOT4 30669
#define IDS_CARTRIDGE_MESSAGE_NAME_SLOT5 30670
#define IDS_CARTRIDGE_MESSAGE_NAME_SLOT6 30671
#define IDS_CARTRIDGE_MESSAGE_NAME_SLOT7 30672
#define IDS_CARTRIDGE_MESSAGE_NAME_SLOT8 30673
#define IDS_CARTRIDGE_ORDER_NAME_SLOT0 31400
#define IDS_CARTRIDGE_ORDER_NAME_SLOT1 31401
#define IDS_CARTRIDGE_ORDER_NAME_SLOT2 31402
#define IDS_CARTRIDGE_ORDER_NAME_SLOT3 31403
#define IDS_CARTRIDGE_ORDER_NAME_SLOT4 31404
#define IDS_CARTRIDGE_ORDER_NAME_SLOT5 31405
#define IDS_CARTRIDGE_ORDER_NAME_SLOT6 31406
#define IDS_CARTRIDGE_ORDER_NAME_SLOT7 31407
#define IDS_CARTRIDGE_ORDER_NAME_SLOT8 31408

/* Cartridge chips: the text that stands for each '@' of a known-cartridge
   entry of the profile. */
#define IDS_CSIC_AT_SIGN 30696

/* Ink-order prompt: the main message's templates by order type (menu, then
   the first to fourth border), without and with the shut-off notice; the
   two buttons' default captions; the message style (the text "1" or "3"
   picks the argument lists). */
#define IDS_INKORDER_MSG_MENU 31065
#define IDS_INKORDER_MSG_20 31066
#define IDS_INKORDER_MSG_10 31067
#define IDS_INKORDER_MSG_05 31068
#define IDS_INKORDER_MSG_00 31069
#define IDS_INKORDER_BTN_WHERETOBUY 31081
#define IDS_INKORDER_BTN_REMINDLATER 31082
#define IDS_INKORDER_MSG_STYLE 31101
#define IDS_INKORDER_SHUTOFF_MENU 31250
#define IDS_INKORDER_SHUTOFF_20 31251
#define IDS_INKORDER_SHUTOFF_10 31252
#define IDS_INKORDER_SHUTOFF_05 31253
#define IDS_INKORDER_SHUTOFF_00 31254

/* ---- Dialogs ---------------------------------------------------------- */

/* ---- Bitmaps ---------------------------------------------------------- */

/* Media pictures of the status's media fields. */
#define IDB_MEDIA_NONE 1909
#define IDB_MEDIA_KIND3 1910
#define IDB_MEDIA_KIND2 1911

/* ---- Menus ------------------------------------------------------------ */

/* The tray agent's context menu and its items. */
#define IDR_TRAY_MENU 801
#define IDM_TRAY_STATUS_WINDOW 900
#define IDM_TRAY_PREFERENCES 901
/* Texts and bitmaps of the extra items the house library offers; a driver's
   Menu values decide which of them its menu shows and what each starts. */
#define IDM_TRAY_NOZZLE_CHECK 920
#define IDM_TRAY_HEAD_CLEANING 921
#define IDM_TRAY_GAP_ALIGNMENT 922
#define IDM_TRAY_AUTO_CLEANING 923
#define IDM_TRAY_INK_ORDER 925
#define IDM_TRAY_DRIVER_UPDATE 926
#define IDM_TRAY_MAINTENANCE_TOOL 930
#define IDM_TRAY_MEDIA_TOOL 931
#define IDM_TRAY_SUPPORT_SITE 950
#define IDM_TRAY_USER_GUIDE 955
#define IDM_TRAY_RELEASE_NOTES 956

/* ---- Icons ------------------------------------------------------------ */

/* The tray agent's three icons, chosen by index 0 to 2. */
#define IDI_TRAY_ICON_0 700
#define IDI_TRAY_ICON_1 701
#define IDI_TRAY_ICON_2 702

/* ---- Sounds ----------------------------------------------------------- */

/* ---- Data pages (RT_RCDATA) ------------------------------------------- */

/* Troubleshooting page n of a status is IDR_TROUBLE_PAGE_BASE + n. */
#define IDR_TROUBLE_PAGE_BASE 11010

#endif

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
#define IDS_NOTIFY_ERRORS 1001
#define IDS_NOTIFY_COMMUNICATION 1002
#define IDS_NOTIFY_LOW_INK 1003
#define IDS_NOTIFY_MAINTENANCE_TANK 1004
#define IDS_NOTIFY_PAPER 1005

/* The texts of a status, one pair per row of the status-info table: the
   message (the status window's title line) and the sub-message (the text
   under it). Message n is IDS_STATUS_MESSAGE(n) (n = 2..97, 510..533),
   sub-message n IDS_STATUS_SUBMESSAGE(n) (n = 2..123); the ink-list and
   paper templates among the sub-messages have the names given below, the
   connection's sub-messages these. Both languages hold every one the table
   names (the language check reads the table). */
#define IDS_STATUS_MESSAGE_BASE 3500
#define IDS_STATUS_MESSAGE(n) (IDS_STATUS_MESSAGE_BASE + (n))
#define IDS_STATUS_SUBMESSAGE_BASE 3000
#define IDS_STATUS_SUBMESSAGE(n) (IDS_STATUS_SUBMESSAGE_BASE + (n))
/* Sub-messages of the connection: looking for the printer, no answer, not
   reachable over the network, the port failed. */
#define IDS_CONNECTION_SEARCHING 2001
#define IDS_CONNECTION_NO_ANSWER 2002
#define IDS_CONNECTION_UNREACHABLE 2101
#define IDS_CONNECTION_PORT_FAILED 2102

/* The status window: caption prefix, its system menu's version item and
   the messages of its start. */
#define IDS_STATUS_CAPTION 1100
#define IDS_VERSION_MENU_ITEM 1131
#define IDS_WINDOW_TABLE_FAILED 1202
#define IDS_NO_DRIVER_KEY 1223
#define IDS_REPLACED_FILES 1233
#define IDS_LIBRARY_IN_USE 1234
#define IDS_COMMUNICATION_OTHER 1235
#define IDM_VERSION_FIRST 912
/* The status window's small and big icon, from the bitmap library. */
#define IDI_STATUS_WINDOW 621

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
/* Names of the media types, k = 0..22 in the order of the media-name
   table. */
#define IDS_MEDIA_NAME_FIRST 1940
#define IDS_MEDIA_NAME(k) (IDS_MEDIA_NAME_FIRST + (k))
#define IDS_MEDIA_NAME_LAST 1962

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

/* Labels of the job's property text in the progress view. */
#define IDS_PAPER_SIZE_LABEL 1500
#define IDS_MEDIA_TYPE_LABEL 1560

/* Captions of the progress view's pause button: pause, resume. */
#define IDS_JOB_PAUSE 1602
#define IDS_JOB_RESUME 1603

/* The question before the support page opens: its text and caption. */
#define IDS_SUPPORT_ASK_TEXT 1610
#define IDS_SUPPORT_ASK_CAPTION 1611

/* Consumables ordering: the question before the ordering page opens (text
   and caption), the prefix every ordering address gets, and the text that
   switches the printer's status on in ordering addresses. */
#define IDS_BUYINK_ASK_TEXT 31080
#define IDS_ORDER_URL_PREFIX 31085
#define IDS_ORDER_STATUS_SWITCH 31086
#define IDS_BUYINK_ASK_CAPTION 31090

/* Captions of the button that hides (1618) or shows (1619) the ink tank
   view in the progress window. */
#define IDS_INK_VIEW_SHOW 1618
#define IDS_INK_VIEW_HIDE 1619

/* Progress view templates: the sheets (two values in this order: the sheet
   being printed, the sheets of the job), remaining minutes and seconds. */
#define IDS_JOB_SHEETS 1700
#define IDS_JOB_MINUTES_LEFT 1702
#define IDS_JOB_SECONDS_LEFT 1703

/* Tips: 2200 holds the number of tips as a decimal text; a tip is a text
   (2300 + k) and a help context (2400 + k, decimal or "0x" hexadecimal).
   The low-ink and non-genuine tips are pairs of their own. */
#define IDS_TIP_COUNT 2200
#define IDS_TIP_LOW_INK_TEXT 2201
#define IDS_TIP_LOW_INK_HELP 2202
#define IDS_TIP_TEXT_BASE 2300
#define IDS_TIP_HELP_BASE 2400
#define IDS_TIP_NON_GENUINE_TEXT 2304
#define IDS_TIP_NON_GENUINE_HELP 2404

/* The cartridge-chip line of the detail window: all full, the lowest
   remaining amount (template: an integer), a non-genuine cartridge, and
   "tank i reports empty" at 34000 + i (i = 0..8). */
#define IDS_CHIP_ALL_FULL 30656
#define IDS_CHIP_LOWEST 30657
#define IDS_CHIP_NON_GENUINE 30695
#define IDS_CHIP_TANK_EMPTY_BASE 34000
#define IDS_CHIP_TANK_EMPTY_LAST 34008

/* Caption of the highlighted ink-order buttons. */
#define IDS_INK_ORDER 31299

/* Guide pages of the house library: the texts that its data pages show. */
#define IDS_GUIDE_TEXT_BASE 11100

/* ---- Dialogs ---------------------------------------------------------- */

/* The status window. Its controls come in bands, one per view; each band's
   top edge is an anchor and the next band's top a marker that the view
   measures and hides. Ids 190 to 199 are kept for the house library's own
   templates. */
#define IDD_STATUS_WINDOW 102
#define IDD_HOUSE_FIRST 190
#define IDD_HOUSE_LAST 199

/* Anchors and markers of the bands. */
#define IDC_MARK_SUPPORT 380      /* status band ends, support band begins */
#define IDC_MARK_INK 385          /* support band ends, ink band begins */
#define IDC_MARK_BUTTONS 381      /* ink band ends; tank and button bands begin */
#define IDC_MARK_INK_DETAIL 30603 /* bottom of the taller ink band */
#define IDC_MARK_TANK_END 450     /* tank band ends */
#define IDC_MARK_TIPS 379         /* button band ends, tip band begins */
#define IDC_MARK_PROGRESS 382     /* tip band ends, progress band begins */

/* Status band. */
#define IDC_STATUS_HEADER 377
#define IDC_STATUS_PICTURE 210
#define IDC_STATUS_MESSAGE 212
#define IDC_STATUS_TITLE 384
#define IDC_STATUS_HELP_ICON 241
#define IDC_STATUS_HELP 215
#define IDC_STATUS_JOB_NAME 307

/* Support band. */
#define IDC_SUPPORT 386
#define IDC_INK_VIEW_TOGGLE 387

/* Ink band: meters 390 + i and their labels 359 + i (i = 0..8). */
#define IDC_INK_GROUP 311
#define IDC_CHIP_BUTTON 30600
#define IDC_CHIP_TEXT 30601
#define IDC_CHIP_GROUP 30602
#define IDC_INK_METER_FIRST 390
#define IDC_INK_METER_LAST 398
#define IDC_INK_LABEL_FIRST 359
#define IDC_INK_LABEL_LAST 367

/* Button band (IDOK is the first button). */
#define IDC_SECOND_BUTTON 325
#define IDC_INK_ORDER 388

/* Maintenance tank band, with the media group beside it. */
#define IDC_TANK_GROUP 451
#define IDC_TANK_PICTURE 452
#define IDC_TANK1_LABEL 453
#define IDC_TANK1_VALUE 454
#define IDC_TANK2_LABEL 456
#define IDC_TANK2_VALUE 457
#define IDC_TANK3_LABEL 462
#define IDC_TANK3_VALUE 463
#define IDC_MEDIA_GROUP 1900
#define IDC_MEDIA_TYPE 1901
#define IDC_MEDIA_SIZE_LABEL 1902
#define IDC_MEDIA_SIZE 1903
#define IDC_MEDIA_REMAIN_LABEL 1905
#define IDC_MEDIA_REMAIN 1906
#define IDC_MEDIA_PICTURE 1908

/* Tip band; the job buttons and the second ink-order button lie in it. */
#define IDC_TIP_LINE 216
#define IDC_TIPS_SWITCH 317
#define IDC_TIP_TEXT 318
#define IDC_TIP_ICON 319
#define IDC_TIP_HELP 320
#define IDC_JOB_CANCEL 308
#define IDC_JOB_PAUSE 309
#define IDC_JOB_INK_ORDER 389

/* Progress band. */
#define IDC_JOB_HEADER 378
#define IDC_JOB_DOCUMENT 300
#define IDC_JOB_SHEETS 301
#define IDC_JOB_TIME_LEFT 302
#define IDC_JOB_PICTURE 304
#define IDC_JOB_BAR 305
#define IDC_JOB_PROPERTIES 306

/* ---- Ink-order prompt (template 140) ---------------------------------- */

/* Its texts: the two lines beside the gauge, the shut-off note, the
   titles of the border offers (3600 for the first three borders, 3599 for
   the last; 3555 and 3524 stand in when they are missing), and the
   cartridges' names in ordering are the IDS_CARTRIDGE_ORDER_NAME block. */
#define IDS_INKORDER_GAUGE_TEXT1 2600
#define IDS_INKORDER_GAUGE_TEXT2 2601
#define IDS_INKORDER_TITLE_LOW 3600
#define IDS_INKORDER_TITLE_LOW_FALLBACK 3555
#define IDS_INKORDER_TITLE_OUT 3599
#define IDS_INKORDER_TITLE_OUT_FALLBACK 3524
#define IDS_INKORDER_SHUTOFF_NOTE 4200

#define IDD_INK_ORDER 140
#define IDC_INKORDER_NOTE 31000
#define IDC_INKORDER_MESSAGE 31001
#define IDC_INKORDER_GAUGE 31002
#define IDC_INKORDER_GAUGE_TEXT1 31003
#define IDC_INKORDER_GAUGE_TEXT2 31004
#define IDC_INKORDER_LEVEL_BAR 31005
#define IDC_INKORDER_METER_SINGLE 31010
#define IDC_INKORDER_METER_CARTRIDGE 31011
#define IDC_INKORDER_METER_FIRST 31012  /* one per ink, consecutive */
#define IDC_INKORDER_BUY 31020
#define IDC_INKORDER_REMIND 31021
#define IDC_INKORDER_CANCEL 31023
#define IDC_INKORDER_AUTO_OFFER 31036
#define IDC_INKORDER_SINGLE_TEXT 31040
#define IDC_INKORDER_CARTRIDGE_TEXT 31041
#define IDC_INKORDER_PICTURE 31083
#define IDC_INKORDER_TITLE 31084
#define IDC_INKORDER_INK_TEXT_FIRST 31450   /* + k: ink k's first text */
#define IDC_INKORDER_INK_LINE2_FIRST 31470  /* + k: ink k's second text */

/* ---- Ink-package popup (templates 120, 129, confirmation 121) ------- */

/* Its caption, the buttons' and the check box's texts, the confirmation's
   three texts, the ordering button's text and the ordering address (a
   template taking the model id, the ink text and the site number). */
#define IDS_PACKAGE_CAPTION 31131
#define IDS_PACKAGE_PRINT 31132
#define IDS_PACKAGE_CLOSE 31133
#define IDS_PACKAGE_NO_MORE 31134
#define IDS_PACKAGE_CONFIRM_TEXT 31135
#define IDS_PACKAGE_CONFIRM_NO 31136
#define IDS_PACKAGE_CONFIRM_YES 31137
#define IDS_PACKAGE_ORDER 31138
#define IDS_PACKAGE_URL 31139
/* The ink texts the house library's package table names, by colour
   index: 31160 + index. */
#define IDS_PACKAGE_INK_FIRST 31160

#define IDD_PACKAGE_POPUP 120
#define IDD_PACKAGE_CONFIRM 121
#define IDD_PACKAGE_POPUP2 129
#define IDC_PACKAGE_PRINT 31141
#define IDC_PACKAGE_CLOSE 31142
#define IDC_PACKAGE_PICTURE 31143
#define IDC_PACKAGE_NO_MORE 31144
#define IDC_PACKAGE_ORDER 31145
#define IDC_CONFIRM_YES 31151
#define IDC_CONFIRM_NO 31152
#define IDC_CONFIRM_TEXT 31153

/* The ink-package table (RT_RCDATA): rows {colour index, bitmap, string}. */
#define IDR_INK_PACKAGE_TABLE 31190

/* Ink package pictures of the bitmap library by colour word: 31199 (CL),
   31200 + index for the indices 0 to 10 (BK to RD), then BL (and OR), CLR
   and LGY. */
#define IDB_PACKAGE_CL 31199
#define IDB_PACKAGE_FIRST 31200
#define IDB_PACKAGE_BL 31221
#define IDB_PACKAGE_CLR 31222
#define IDB_PACKAGE_LGY 31223
#define IDB_PACKAGE_LAST 31223

/* ---- Double-sided printing prompt (template 105) -------------------- */

/* The prompt's text (its characters also decide right to left), the
   picture of turning the paper over (418 x 102), and the prompt's controls:
   the text (a RichEdit), the right-to-left RichEdit made in its place, the
   picture, cancel job and continue. */
#define IDS_DOUBLE_SIDES_TEXT 4000
#define IDB_DOUBLE_SIDES 30500
#define IDD_DOUBLE_SIDES 105
#define IDC_DOUBLE_SIDES_TEXT 390
#define IDC_DOUBLE_SIDES_RTL_TEXT 3999
#define IDC_DOUBLE_SIDES_PICTURE 391
#define IDC_DOUBLE_SIDES_CANCEL 308
#define IDC_DOUBLE_SIDES_CONTINUE 309

/* ---- Job-time alert (template 150) ----------------------------------- */

/* The alert shown while a job waits for the printer's go-ahead: its
   template, the stop button, the alert text and the control showing it. */
#define IDD_PW_ALERT 150
#define IDC_PW_ALERT_STOP 151
#define IDS_PW_ALERT_TEXT 152
#define IDC_PW_ALERT_TEXT 153

/* ---- Bitmaps ---------------------------------------------------------- */

/* The views' header band, the maintenance tank, the status pictures (as
   the display classes name them) and the printing job's three frames. */
#define IDB_HEADER 595
#define IDB_TANK 460
#define IDB_STATUS_ATTENTION 510
#define IDB_STATUS_READY 511
#define IDB_STATUS_ERROR 512
#define IDB_JOB_FRAME_FIRST 589
#define IDB_JOB_FRAME_LAST 591

/* The ink meters' badges: warning 15000 + 4n, error 15001 + 4n, masks at
   id + 2 (n = 0..3). */
#define IDB_BADGE_FIRST 15000
#define IDB_BADGE_LAST 15015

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
/* The ids a driver's Menu values may give extra items: from the first to
   the last extra id; those from the first shell id go through the shell,
   the others start programs. The last command id closes the range the
   menu's commands are taken from. */
#define IDM_TRAY_EXTRA_FIRST 920
#define IDM_TRAY_SHELL_FIRST 950
#define IDM_TRAY_EXTRA_LAST 998
#define IDM_TRAY_COMMAND_LAST 999

/* ---- Icons ------------------------------------------------------------ */

/* Help, the paused job's badge, the blinking overlays of the display
   classes, and the maintenance tank's badges (near full, error). */
#define IDI_HELP 631
#define IDI_JOB_PAUSED 640
#define IDI_OVERLAY_INK 770
#define IDI_OVERLAY_ERROR 772
#define IDI_OVERLAY_ATTENTION 810
#define IDI_OVERLAY_SERVICE 826
#define IDI_TANK_NEAR_FULL 15112
#define IDI_TANK_ERROR 15113

/* The tray agent's three icons, chosen by index 0 to 2. */
#define IDI_TRAY_ICON_0 700
#define IDI_TRAY_ICON_1 701
#define IDI_TRAY_ICON_2 702

/* ---- Sounds ----------------------------------------------------------- */

/* WAVE resources of the sound library: 16000 + k (k = 0..11). */
#define IDW_SOUND_FIRST 16000
#define IDW_SOUND_LAST 16011
#define IDW_SOUND(k) (IDW_SOUND_FIRST + (k))

/* ---- Data pages (RT_RCDATA) ------------------------------------------- */

/* Troubleshooting page n of a status is IDR_TROUBLE_PAGE_BASE + n. */
#define IDR_TROUBLE_PAGE_BASE 11010
/* The house library's pages: 1 replacing a cartridge, 2 checking the
   printer. */
#define IDR_TROUBLE_PAGE_1 11011
#define IDR_TROUBLE_PAGE_2 11012


/* ---- Ink-information dialog ------------------------------------------- */

/* The chip data of the nine ink slots in a grid: per slot a date, a
   cartridge name, a cartridge text, a logo cell and an icon control. */
#define IDD_INK_INFO 106
#define IDC_INKINFO_DATE_SLOT0 30615
#define IDC_INKINFO_NAME_SLOT0 30616
#define IDC_INKINFO_TEXT_SLOT0 30618
#define IDC_INKINFO_LOGO_SLOT0 30619
#define IDC_INKINFO_DATE_SLOT1 30620
#define IDC_INKINFO_NAME_SLOT1 30621
#define IDC_INKINFO_TEXT_SLOT1 30623
#define IDC_INKINFO_LOGO_SLOT1 30624
#define IDC_INKINFO_DATE_SLOT2 30625
#define IDC_INKINFO_NAME_SLOT2 30626
#define IDC_INKINFO_TEXT_SLOT2 30628
#define IDC_INKINFO_LOGO_SLOT2 30629
#define IDC_INKINFO_DATE_SLOT3 30630
#define IDC_INKINFO_NAME_SLOT3 30631
#define IDC_INKINFO_TEXT_SLOT3 30633
#define IDC_INKINFO_LOGO_SLOT3 30634
#define IDC_INKINFO_DATE_SLOT4 30635
#define IDC_INKINFO_NAME_SLOT4 30636
#define IDC_INKINFO_TEXT_SLOT4 30638
#define IDC_INKINFO_LOGO_SLOT4 30639
#define IDC_INKINFO_DATE_SLOT5 30640
#define IDC_INKINFO_NAME_SLOT5 30641
#define IDC_INKINFO_TEXT_SLOT5 30643
#define IDC_INKINFO_LOGO_SLOT5 30644
#define IDC_INKINFO_DATE_SLOT6 30850
#define IDC_INKINFO_NAME_SLOT6 30851
#define IDC_INKINFO_TEXT_SLOT6 30853
#define IDC_INKINFO_LOGO_SLOT6 30854
#define IDC_INKINFO_DATE_SLOT7 30855
#define IDC_INKINFO_NAME_SLOT7 30856
#define IDC_INKINFO_TEXT_SLOT7 30858
#define IDC_INKINFO_LOGO_SLOT7 30859
#define IDC_INKINFO_DATE_SLOT8 30860
#define IDC_INKINFO_NAME_SLOT8 30861
#define IDC_INKINFO_TEXT_SLOT8 30863
#define IDC_INKINFO_LOGO_SLOT8 30864
#define IDC_INKINFO_ICON_SLOT0 420
#define IDC_INKINFO_ICON_SLOT1 421
#define IDC_INKINFO_ICON_SLOT2 422
#define IDC_INKINFO_ICON_SLOT3 423
#define IDC_INKINFO_ICON_SLOT4 424
#define IDC_INKINFO_ICON_SLOT5 425
#define IDC_INKINFO_ICON_SLOT6 426
#define IDC_INKINFO_ICON_SLOT7 427
#define IDC_INKINFO_ICON_SLOT8 428
/* Ink icons by ink code (bitmap library, else the language library). */
#define IDI_INKINFO_BLACK 779
#define IDI_INKINFO_LIGHT_BLACK 780
#define IDI_INKINFO_CYAN 781
#define IDI_INKINFO_MAGENTA 782
#define IDI_INKINFO_LIGHT_CYAN 783
#define IDI_INKINFO_LIGHT_MAGENTA 784
#define IDI_INKINFO_YELLOW 785
#define IDI_INKINFO_INK_9 786
#define IDI_INKINFO_INK_12 787
#define IDI_INKINFO_INK_13 788
#define IDI_INKINFO_INK_14 789
#define IDI_INKINFO_LIGHT_LIGHT_BLACK 790
#define IDI_INKINFO_INK_16 791
/* Texts: a cell without a value, the date format (year and month, two
   digits each), the logo cell of a genuine cartridge and of a failed logo
   check; the cartridge text of black entry n is 30780 + n, of colour
   entry n 30800 + n (the house library holds entries 0 to 3 of each). */
#define IDS_INKINFO_NO_VALUE 30690
#define IDS_INKINFO_DATE_FORMAT 30691
#define IDS_INKINFO_LOGO_GENUINE 30692
#define IDS_INKINFO_LOGO_ERROR 30694
#define IDS_INKINFO_BLACK_TEXT_BASE 30780
#define IDS_INKINFO_COLOR_TEXT_BASE 30800


/* ---- Cartridge warning dialogs ---------------------------------------- */

/* Four members, one code: templates 132 to 135. Controls common to all
   (How-to-buy and the fourth body text only where the member has them). */
#define IDD_CSIC_WARNING_1 132
#define IDD_CSIC_WARNING_2 133
#define IDD_CSIC_WARNING_3 134
#define IDD_CSIC_WARNING_4 135
#define IDC_CSICWR_OK 32102
#define IDC_CSICWR_HELP 32103
#define IDC_CSICWR_HOWTOBUY 32104
#define IDC_CSICWR_HEADING 32110
#define IDC_CSICWR_HIDDEN 32111
#define IDC_CSICWR_BODY1 32112
#define IDC_CSICWR_BODY2 32113
#define IDC_CSICWR_BODY3 32114
#define IDC_CSICWR_BODY4 32115
#define IDC_CSICWR_INK_LINE0 32900
#define IDC_CSICWR_INK_LINE1 32901
#define IDC_CSICWR_INK_LINE2 32902
#define IDC_CSICWR_INK_LINE3 32903
#define IDC_CSICWR_INK_LINE4 32904
#define IDC_CSICWR_INK_LINE5 32905
#define IDC_CSICWR_INK_LINE6 32906
#define IDC_CSICWR_INK_LINE7 32907
#define IDC_CSICWR_INK_LINE8 32908
/* The title of all four; the How-to-buy target (a web address); the
   warning icon in the language library, else in the bitmap library. */
#define IDS_CSICWR_TITLE 32122
#define IDS_CSICWR_HOWTOBUY_TARGET 33012
#define IDI_CSICWR_ICON_LANGUAGE 32125
#define IDI_CSICWR_ICON 32124
/* Per member m (1..4): heading, body texts, help file name, and the style
   texts: icon position and size (hex x/y words), background (hex
   COLORREF), and text group k at STYLE + 10k: + 0 point size, + 1 weight,
   + 2 face name, + 3 colour (hex COLORREF). */
#define IDS_CSICWR1_HEADING 33000
#define IDS_CSICWR1_BODY1 33002
#define IDS_CSICWR1_BODY2 33003
#define IDS_CSICWR1_BODY3 33004
#define IDS_CSICWR1_HELP_NAME 33013
#define IDS_CSICWR1_ICON_POSITION 33014
#define IDS_CSICWR1_ICON_SIZE 33010
#define IDS_CSICWR1_BACKGROUND 33011
#define IDS_CSICWR1_STYLE 33100
#define IDS_CSICWR2_HEADING 33200
#define IDS_CSICWR2_BODY1 33202
#define IDS_CSICWR2_BODY2 33203
#define IDS_CSICWR2_BODY3 33204
#define IDS_CSICWR2_HELP_NAME 33212
#define IDS_CSICWR2_ICON_POSITION 33213
#define IDS_CSICWR2_ICON_SIZE 33210
#define IDS_CSICWR2_BACKGROUND 33211
#define IDS_CSICWR2_STYLE 33300
#define IDS_CSICWR3_HEADING 33400
#define IDS_CSICWR3_BODY1 33402
#define IDS_CSICWR3_BODY2 33403
#define IDS_CSICWR3_BODY3 33404
#define IDS_CSICWR3_BODY4 33405
#define IDS_CSICWR3_HELP_NAME 33412
#define IDS_CSICWR3_ICON_POSITION 33413
#define IDS_CSICWR3_ICON_SIZE 33410
#define IDS_CSICWR3_BACKGROUND 33411
#define IDS_CSICWR3_STYLE 33500
#define IDS_CSICWR4_HEADING 33600
#define IDS_CSICWR4_BODY1 33602
#define IDS_CSICWR4_BODY2 33603
#define IDS_CSICWR4_BODY3 33604
#define IDS_CSICWR4_BODY4 33605
#define IDS_CSICWR4_HELP_NAME 33612
#define IDS_CSICWR4_ICON_POSITION 33613
#define IDS_CSICWR4_ICON_SIZE 33610
#define IDS_CSICWR4_BACKGROUND 33611
#define IDS_CSICWR4_STYLE 33700

/* ---- Cartridge wait dialog ------------------------------------------- */

/* The hidden loop dialog in which the cartridge checks run. */
#define IDD_CSIC_WAIT 107
/* ---- The smaller dialogs: guide, version, agent switch, preferences ---- */

/* The paged guide: picture, page text, Back, Next and the close button
   (OK is IDOK). */
#define IDD_GUIDE 103
#define IDC_GUIDE_PICTURE 230
#define IDC_GUIDE_TEXT 231
#define IDC_GUIDE_BACK 232
#define IDC_GUIDE_NEXT 233
#define IDC_GUIDE_CLOSE 234

/* The version dialog: 289 profile, 290 status program, 291 the status
   library, 292 bidirectional library, 293 driver program, 294/295 the pair
   of a library without its information export, 296/297 the labels that go
   with 292 and 293. */
#define IDD_VERSION 104
#define IDC_VERSION_PROFILE 289
#define IDC_VERSION_STATUS_PROGRAM 290
#define IDC_VERSION_LIBRARY 291
#define IDC_VERSION_BIDI 292
#define IDC_VERSION_DRIVER_PROGRAM 293
#define IDC_VERSION_PAIR_FIRST 294
#define IDC_VERSION_PAIR_SECOND 295
#define IDC_VERSION_BIDI_LABEL 296
#define IDC_VERSION_DRIVER_LABEL 297

/* The status-agent switch's wait dialog: its text control and its text;
   the caption is the preferences' caption string. The text has an id of its
   own: 3003 is a sub-message of the status tables (the printing status),
   which says nothing about a switch. */
#define IDD_AGENT_WAIT 111
#define IDC_AGENT_WAIT_TEXT 222
#define IDS_AGENT_WAIT_TEXT 1361

/* The monitoring preferences (100) and their ink-order form (101). */
#define IDD_PREFERENCES 100
#define IDD_PREFERENCES_INK_ORDER 101
#define IDC_PREF_NOTIFY_LIST 200
#define IDC_PREF_SOUND_ICON 201
#define IDC_PREF_SOUND 202
#define IDC_PREF_RESTORE 203
#define IDC_PREF_TRAY_ICON 204
#define IDC_PREF_TRAY_PICTURES 205
#define IDC_PREF_TRAY_SHOW 206
#define IDC_PREF_TRAY_PREVIEW 207
#define IDC_PREF_SHARED 208
#define IDC_PREF_NOTIFY_FRAME 220
#define IDC_PREF_TRAY_FRAME 221
/* 222 (IDC_AGENT_WAIT_TEXT) is also the preferences' tray caption. */
#define IDC_PREF_TRAY_CAPTION 223
#define IDC_PREF_HELP 9
#define IDC_PREF_IO_POPUP 31036
#define IDC_PREF_BANNER 31037
#define IDC_PREF_PACKAGE_CHECK 31038
#define IDM_PREF_WHATS_THIS 243
#define IDS_PREF_WHATS_THIS 244
#define IDS_PREF_BANNER 250
#define IDS_PREF_PACKAGE_CHECK 260
#define IDS_NOTIFY_COLUMN_ITEM 1120
#define IDS_NOTIFY_COLUMN_STATE 1121
#define IDS_NOTIFY_STATE_ON 1122
#define IDS_NOTIFY_STATE_OFF 1123
#define IDS_PREF_NO_SHARED_NETWARE 1226
#define IDS_PREF_CAPTION 1360
#define IDI_PREF_TRAY 611
#define IDI_PREF_SOUND 612
#define IDB_NOTIFY_STATES 400
#define IDB_TRAY_PREVIEW_HIDDEN 500
#define IDB_TRAY_PREVIEW_0 501
#define IDB_TRAY_PREVIEW_1 502
#define IDB_TRAY_PREVIEW_2 503

/* The launch-wait dialog runs a utility program without showing itself: it
   takes the status-agent switch's template (111), whose look never shows. */
#define IDD_LAUNCH_WAIT IDD_AGENT_WAIT

/* The entry-icon dialog: whether the printer's tray icon starts with the
   user's logon. Its picture cycles the preferences' tray previews 501 (icon
   shown) and 500 (hidden). */
#define IDD_ENTRY_ICON 145
#define IDC_ENTRY_ICON_PICTURE 245
#define IDC_ENTRY_ICON_TEXT 246
#define IDS_ENTRY_ICON_TEXT 247

/* The status window's commands without a control of their own (the service
   call message, the progress view's cancel without reset) and the texts of
   a support page that does not open: message (" 3" file, " 4" address
   follows it) and caption. */
#define IDC_SERVICE_CALL 91
#define IDC_JOB_DROP 310
#define IDS_SUPPORT_FAILED 1225
#define IDS_SUPPORT_FAILED_CAPTION 1609

#endif

/*
 * Holds the constant tables that lead from a printer's codes to what is shown, and the linear
 * searches over them. A status number found through StatusCodeTable is looked up, together with
 * its source, by SearchStatusInfo; the display class in that row then leads through
 * FindDisplayClass to its layout row. Ink colours, notification items and media names have small
 * tables and searches of their own. The searches take the first match, so row order is part of the
 * data: specific rows must stand before general ones. Most tables close with an end row that a
 * search either stops at or returns as its default, so new rows belong before it.
 */
#include "monitor/core/status/status_tables.h"

namespace pellark {
namespace {

// Wildcard cell. Rows using it must follow the narrower rows they would hide: the row giving 9
// takes any second code under 0x00, so it stands after the listed ones. Position also ranks the
// warning rows: a first code of 0x04 with warning 0x12 gives 20, not 1, because the warning rows
// come earlier, while 0x05 with the same warning gives 50.
constexpr uint16_t A = kCodeAny;
// Used in one cell only, the third of the first row. That row gives 21, the same number as the
// catch-all row at the end.
constexpr uint16_t N = kCodeNone;

// Ink masks: slot i owns bits 4i (remain 0), 4i+1 (marker 0xFE), 4i+2
// (marker 0xFF) and 4i+3 (marker 0xFD), nine slots in 36 bits.
constexpr uint32_t kEmptyLow = 0x11111111u, kEmptyHigh = 0x1;
// The 36 bits are split into a low word for slots 0 to 7 and a high word for slot 8. Bit 4i+1 of
// slot 8 is bit 33, which is bit 1 of the high word, hence 0x2.
constexpr uint32_t kErrorLow = 0x22222222u, kErrorHigh = 0x2;
// Bit 4i+2 of each slot. Among the four 0x05 rows that carry a mask this one is tried first, so
// when several kinds of ink trouble match at once the result is 25, ahead of 76, 2 and 77.
constexpr uint32_t kMissingLow = 0x44444444u, kMissingHigh = 0x4;
// Bit 4i+3 of each slot; for slot 8 that is bit 35, or 0x8 in the high word. Its row is the last
// of the four masked 0x05 rows; a record that matches none of them falls through to the row giving
// 9.
constexpr uint32_t kNoChipLow = 0x88888888u, kNoChipHigh = 0x8;

}  // namespace

// Searched from the first row; the last row matches everything.
const StatusCodeRow StatusCodeTable[kStatusCodeRows] = {
    {0x00, 0xFF, N, A, 0, 0, 21},
    {0x00, 0x00, A, A, 0, 0, 14},
    {0x00, 0x01, A, A, 0, 0, 18},
    {0x00, 0x02, A, A, 0, 0, 34},
    {0x00, 0x03, A, A, 0, 0, 7},
    {0x00, 0x04, A, A, 0, 0, 6},
    {0x00, 0x05, A, A, kMissingLow, kMissingHigh, 25},
    {0x00, 0x05, A, A, kErrorLow, kErrorHigh, 76},
    {0x00, 0x05, A, A, kEmptyLow, kEmptyHigh, 2},
    {0x00, 0x05, A, A, kNoChipLow, kNoChipHigh, 77},
    {0x00, 0x06, A, A, 0, 0, 5},
    {0x00, 0x07, A, A, 0, 0, 59},
    {0x00, 0x09, A, A, 0, 0, 35},
    {0x00, 0x0A, A, A, 0, 0, 67},
    {0x00, 0x0E, A, A, 0, 0, 36},
    {0x00, 0x10, A, A, 0, 0, 88},
    {0x00, 0x14, A, A, 0, 0, 37},
    {0x00, 0x15, A, A, 0, 0, 38},
    {0x00, 0x16, A, A, 0, 0, 39},
    {0x00, 0x17, A, A, 0, 0, 40},
    {0x00, 0x18, A, A, 0, 0, 41},
    {0x00, 0x1A, A, A, 0, 0, 43},
    {0x00, 0x22, A, A, 0, 0, 89},
    {0x00, 0x24, A, A, 0, 0, 63},
    {0x00, 0x26, A, A, 0, 0, 69},
    {0x00, 0x27, A, A, 0, 0, 70},
    {0x00, 0x28, A, A, 0, 0, 71},
    {0x00, 0x2D, A, A, 0, 0, 90},
    {0x00, 0x2E, A, A, 0, 0, 91},
    {0x00, 0x39, A, A, 0, 0, 92},
    {0x00, 0x3A, A, A, 0, 0, 93},
    {0x00, 0x3B, A, A, 0, 0, 94},
    {0x00, 0x3C, A, A, 0, 0, 95},
    {0x00, 0x3D, A, A, 0, 0, 96},
    {0x00, 0x3E, A, A, 0, 0, 97},
    {0x00, 0x3F, A, A, 0, 0, 98},
    {0x00, A, A, A, 0, 0, 9},
    {0x05, A, A, A, 0, 0, 50},
    {0x06, A, A, A, 0, 0, 45},
    {0x0B, A, A, A, 0, 0, 47},
    {0x0C, A, A, A, 0, 0, 47},
    {A, A, 0x00, 0, 0, 0, 82},
    {A, A, 0x00, 1, 0, 0, 83},
    {A, A, 0x00, 2, 0, 0, 84},
    {A, A, 0x10, A, 0, 0, 20},
    {A, A, 0x11, A, 0, 0, 20},
    {A, A, 0x12, A, 0, 0, 20},
    {A, A, 0x13, A, 0, 0, 20},
    {A, A, 0x14, A, 0, 0, 20},
    {A, A, 0x15, A, 0, 0, 20},
    {A, A, 0x16, A, 0, 0, 20},
    {A, A, 0x17, A, 0, 0, 20},
    {A, A, 0x18, A, 0, 0, 20},
    {A, A, 0x20, A, 0, 0, 99},
    {A, A, 0x21, A, 0, 0, 64},
    {A, A, 0x22, A, 0, 0, 100},
    {A, A, 0x24, A, 0, 0, 101},
    {0x02, A, A, A, 0, 0, 11},
    {0x03, A, A, A, 0, 0, 11},
    {0x04, A, A, A, 0, 0, 1},
    {0x07, A, A, A, 0, 0, 10},
    {0x0F, A, A, A, 0, 0, 102},
    {A, A, A, A, 0, 0, 21},
};

// source, status, simple, notify item, message, sub-message, class, ink
// index, page, (unused), sound, buttons, extra button.
const StatusInfoRow StatusInfoTable[kStatusInfoRows] = {
    {1, 14, 12, 12, IDS_STATUS_MESSAGE(6), IDS_STATUS_SUBMESSAGE(6), 7, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 18, 999, 12, IDS_STATUS_MESSAGE(7), IDS_STATUS_SUBMESSAGE(7), 1, -1, 0, 0, 0, IDS_STOP, 0},
    {1, 34, 6, 12, IDS_STATUS_MESSAGE(8), IDS_STATUS_SUBMESSAGE(8), 12, -1, 0, 0, IDW_SOUND(4), IDS_STOP, 0},
    {1, 7, 12, 12, IDS_STATUS_MESSAGE(9), IDS_STATUS_SUBMESSAGE(9), 13, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 6, 5, 12, IDS_STATUS_MESSAGE(10), IDS_STATUS_SUBMESSAGE(10), 4, -1, 2, 0, IDW_SOUND(3), IDS_INK_CANCEL, 0},
    {1, 2, 10, 12, IDS_STATUS_MESSAGE(24), IDS_INKLIST_STATE012_A, 2, 0, 1, 0, IDW_SOUND(8), IDS_INK_STOPRESET, 0},
    {1, 25, 10, 12, IDS_STATUS_MESSAGE(33), IDS_INKLIST_STATE012_B, 2, 0, 1, 0, IDW_SOUND(8), IDS_INK_STOPRESET, 0},
    {1, 76, 10, 12, IDS_STATUS_MESSAGE(36), IDS_INKLIST_STATE012_C, 2, 0, 1, 0, IDW_SOUND(8), IDS_INK_STOPRESET, 0},
    {1, 77, 10, 12, IDS_STATUS_MESSAGE(97), IDS_INKLIST_STATE3, 2, 0, 1, 0, IDW_SOUND(8), IDS_INK_STOPRESET, 0},
    {1, 49, 12, 12, IDS_STATUS_MESSAGE(66), IDS_STATUS_SUBMESSAGE(62), 2, -1, 1, 0, IDW_SOUND(10), IDS_INK_STOPRESET,
     0},
    {1, 5, 3, 12, IDS_STATUS_MESSAGE(12), IDS_STATUS_SUBMESSAGE(12), 11, -1, 0, 0, IDW_SOUND(1), IDS_INK_CANCEL, 0},
    {1, 59, 12, 12, IDS_STATUS_MESSAGE(13), IDS_STATUS_SUBMESSAGE(13), 7, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 35, 12, 12, IDS_STATUS_MESSAGE(42), IDS_STATUS_SUBMESSAGE(38), 9, -1, 0, 0, IDW_SOUND(10), IDS_INK_CANCEL, 0},
    {1, 67, 12, 12, IDS_STATUS_MESSAGE(77), IDS_STATUS_SUBMESSAGE(73), 9, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 36, 3, 12, IDS_STATUS_MESSAGE(43), IDS_STATUS_SUBMESSAGE(39), 15, -1, 0, 0, IDW_SOUND(1), IDS_STOP, 0},
    {1, 88, 12, 12, IDS_STATUS_MESSAGE(32), IDS_STATUS_SUBMESSAGE(28), 7, 3, 1, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 37, 12, 12, IDS_STATUS_MESSAGE(44), IDS_STATUS_SUBMESSAGE(40), 15, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 38, 12, 12, IDS_STATUS_MESSAGE(45), IDS_STATUS_SUBMESSAGE(41), 13, 1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 39, 12, 12, IDS_STATUS_MESSAGE(46), IDS_STATUS_SUBMESSAGE(42), 7, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 40, 3, 12, IDS_STATUS_MESSAGE(47), IDS_STATUS_SUBMESSAGE(43), 9, -1, 0, 0, IDW_SOUND(1), IDS_STOP, 0},
    {1, 41, 3, 12, IDS_STATUS_MESSAGE(48), IDS_STATUS_SUBMESSAGE(44), 15, -1, 0, 0, IDW_SOUND(1), IDS_STOP, 0},
    {1, 43, 6, 12, IDS_STATUS_MESSAGE(50), IDS_STATUS_SUBMESSAGE(46), 16, -1, 0, 0, IDW_SOUND(4), IDS_STOP, 0},
    {1, 44, 10, 12, IDS_STATUS_MESSAGE(51), IDS_INKLIST_STATE012_D, 2, 0, 1, 0, IDW_SOUND(8), IDS_STOP, 0},
    {1, 60, 12, 12, IDS_STATUS_MESSAGE(67), IDS_STATUS_SUBMESSAGE(63), 7, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 89, 12, 12, IDS_STATUS_MESSAGE(69), IDS_STATUS_SUBMESSAGE(65), 7, 3, 1, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 63, 12, 12, IDS_STATUS_MESSAGE(70), IDS_STATUS_SUBMESSAGE(66), 7, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 68, 12, 12, IDS_STATUS_MESSAGE(78), IDS_STATUS_SUBMESSAGE(74), 16, -1, 0, 0, IDW_SOUND(4), IDS_STOP, 0},
    {1, 69, 12, 12, IDS_STATUS_MESSAGE(79), IDS_STATUS_SUBMESSAGE(75), 7, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 70, 12, 12, IDS_STATUS_MESSAGE(80), IDS_STATUS_SUBMESSAGE(76), 7, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 71, 12, 12, IDS_STATUS_MESSAGE(81), IDS_STATUS_SUBMESSAGE(78), 7, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 79, 12, 12, IDS_STATUS_MESSAGE(510), IDS_STATUS_SUBMESSAGE(104), 18, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 90, 12, 12, IDS_STATUS_MESSAGE(89), IDS_STATUS_SUBMESSAGE(86), 7, 3, 1, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 91, 12, 12, IDS_STATUS_MESSAGE(90), IDS_STATUS_SUBMESSAGE(87), 7, 3, 1, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 92, 12, 12, IDS_STATUS_MESSAGE(514), IDS_STATUS_SUBMESSAGE(108), 7, 3, 1, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 93, 12, 12, IDS_STATUS_MESSAGE(515), IDS_STATUS_SUBMESSAGE(109), 7, 3, 1, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 94, 6, 12, IDS_STATUS_MESSAGE(516), IDS_STATUS_SUBMESSAGE(110), 12, -1, 0, 0, IDW_SOUND(4), IDS_STOP, 0},
    {1, 95, 12, 12, IDS_STATUS_MESSAGE(517), IDS_STATUS_SUBMESSAGE(111), 7, 3, 1, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 96, 10, 12, IDS_STATUS_MESSAGE(518), IDS_STATUS_SUBMESSAGE(112), 2, 0, 1, 0, IDW_SOUND(8), IDS_INK_STOPRESET,
     0},
    {1, 97, 12, 12, IDS_STATUS_MESSAGE(519), IDS_STATUS_SUBMESSAGE(113), 7, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 98, 12, 12, IDS_STATUS_MESSAGE(520), IDS_STATUS_SUBMESSAGE(114), 7, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 9, 12, 12, IDS_STATUS_MESSAGE(14), IDS_STATUS_SUBMESSAGE(14), 7, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 11, 999, 999, IDS_STATUS_MESSAGE(2), IDS_STATUS_SUBMESSAGE(2), 1, -1, 0, 0, 0, IDS_CLOSE_ONLY, 0},
    {1, 11, 999, 999, IDS_STATUS_MESSAGE(3), IDS_STATUS_SUBMESSAGE(3), 1, -1, 0, 0, 0, IDS_CLOSE_ONLY, 0},
    {1, 1, 1, 1, IDS_STATUS_MESSAGE(4), IDS_STATUS_SUBMESSAGE(4), 1, -1, 0, 0, 0, IDS_CLOSE_ONLY, 0},
    {1, 50, 2, 12, IDS_STATUS_MESSAGE(5), IDS_STATUS_SUBMESSAGE(5), 7, -1, 0, 0, IDW_SOUND(0), IDS_STOP, 0},
    {1, 45, 1, 1, IDS_STATUS_MESSAGE(52), IDS_STATUS_SUBMESSAGE(48), 1, -1, 0, 0, 0, IDS_STOP, 0},
    {1, 10, 1, 1, IDS_STATUS_MESSAGE(23), IDS_STATUS_SUBMESSAGE(23), 1, -1, 0, 0, 0, IDS_STOP, 0},
    {1, 81, 1, 502, IDS_STATUS_MESSAGE(512), IDS_STATUS_SUBMESSAGE(106), 1, -1, 0, 0, 0, IDS_STOP, 0},
    {1, 102, 2, 12, IDS_STATUS_MESSAGE(533), IDS_STATUS_SUBMESSAGE(123), 7, -1, 0, 0, IDW_SOUND(0), IDS_STOP, 0},
    {1, 47, 1, 1, IDS_STATUS_MESSAGE(74), IDS_STATUS_SUBMESSAGE(70), 1, -1, 0, 0, 0, IDS_STOP, 0},
    {1, 47, 1, 1, IDS_STATUS_MESSAGE(75), IDS_STATUS_SUBMESSAGE(71), 1, -1, 0, 0, 0, IDS_STOP, 0},
    {1, 82, 13, 13, IDS_STATUS_MESSAGE(91), IDS_PAPER_REMAIN_REAL_A, 8, -1, 0, 0, IDW_SOUND(11), IDS_STOP, 0},
    {1, 85, 13, 13, IDS_STATUS_MESSAGE(94), IDS_PAPER_REMAIN_REAL_B, 8, -1, 0, 0, IDW_SOUND(11), IDS_STOP, IDS_PRINT},
    {1, 83, 13, 13, IDS_STATUS_MESSAGE(92), IDS_STATUS_SUBMESSAGE(89), 8, -1, 0, 0, IDW_SOUND(11), IDS_STOP, 0},
    {1, 86, 13, 13, IDS_STATUS_MESSAGE(95), IDS_STATUS_SUBMESSAGE(92), 8, -1, 0, 0, IDW_SOUND(11), IDS_STOP, IDS_PRINT},
    {1, 84, 13, 13, IDS_STATUS_MESSAGE(93), IDS_STATUS_SUBMESSAGE(90), 8, -1, 0, 0, IDW_SOUND(11), IDS_STOP, 0},
    {1, 87, 13, 13, IDS_STATUS_MESSAGE(96), IDS_STATUS_SUBMESSAGE(93), 8, -1, 0, 0, IDW_SOUND(11), IDS_STOP, IDS_PRINT},
    {1, 20, 9, 9, IDS_STATUS_MESSAGE(55), IDS_INKLIST_WARNING0, 5, 0, 1, 0, IDW_SOUND(7), IDS_STOP, 0},
    {1, 51, 9, 9, IDS_STATUS_MESSAGE(56), IDS_INKLIST_WARNING1, 5, 0, 1, 0, IDW_SOUND(8), IDS_STOP, 0},
    {1, 48, 6, 13, IDS_STATUS_MESSAGE(57), IDS_STATUS_SUBMESSAGE(53), 17, -1, 0, 0, IDW_SOUND(4), IDS_STOP, 0},
    {1, 99, 13, 501, IDS_STATUS_MESSAGE(41), IDS_STATUS_SUBMESSAGE(36), 8, 3, 1, 0, IDW_SOUND(11), IDS_STOP, 0},
    {1, 64, 13, 501, IDS_STATUS_MESSAGE(71), IDS_STATUS_SUBMESSAGE(67), 8, -1, 0, 0, IDW_SOUND(11), IDS_STOP, 0},
    {1, 100, 13, 501, IDS_STATUS_MESSAGE(72), IDS_STATUS_SUBMESSAGE(68), 8, 3, 1, 0, IDW_SOUND(11), IDS_STOP, 0},
    {1, 101, 13, 501, IDS_STATUS_MESSAGE(521), IDS_STATUS_SUBMESSAGE(115), 8, 3, 1, 0, IDW_SOUND(11), IDS_STOP, 0},
    {1, 16, 12, 12, IDS_STATUS_MESSAGE(25), IDS_STATUS_SUBMESSAGE(25), 7, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {1, 21, 11, 11, IDS_STATUS_MESSAGE(28), IDS_CONNECTION_NO_ANSWER, 6, -1, 0, 0, IDW_SOUND(9), IDS_STOP, 0},
    {1, 22, 14, 14, IDS_STATUS_MESSAGE(28), IDS_CONNECTION_NO_ANSWER, 6, -1, 0, 0, IDW_SOUND(9), IDS_STOP, 0},
    {1, 72, 12, 12, IDS_STATUS_MESSAGE(82), IDS_STATUS_SUBMESSAGE(79), 7, -1, 0, 0, IDW_SOUND(10), IDS_CLOSE_ONLY,
     IDS_INK_OFFLINE_CANCEL},
    {1, -1, 12, 12, IDS_STATUS_MESSAGE(29), IDS_CONNECTION_UNREACHABLE, 7, -1, 0, 0, IDW_SOUND(10), IDS_STOP, 0},
    {2, 22, 11, 11, IDS_STATUS_MESSAGE(29), IDS_CONNECTION_UNREACHABLE, 6, -1, 0, 0, IDW_SOUND(9), IDS_STOP, 0},
    {2, -1, 11, 11, IDS_STATUS_MESSAGE(30), IDS_CONNECTION_PORT_FAILED, 6, -1, 0, 0, IDW_SOUND(9), IDS_STOP, 0},
    {0, 1000, 1, 1, IDS_STATUS_MESSAGE(27), IDS_CONNECTION_SEARCHING, 1, -1, 0, 0, 0, IDS_CLOSE_ONLY, 0},
    {0, -1, 11, 11, IDS_STATUS_MESSAGE(28), IDS_CONNECTION_NO_ANSWER, 6, -1, 0, 0, IDW_SOUND(9), IDS_CLOSE_ONLY, 0},
};

// Keyed by the first column. There is no class 14, and StatusInfoTable does not use it; a class
// added there needs a row here, or it is shown with the zeros of the end row. The end row must
// stay last because FindDisplayClass returns it by position.
const DisplayClassRow DisplayClassTable[kDisplayClassRows] = {
    {1, 511, 1, 759, 0, 0},   {2, 512, 1, 761, 0, 1},   {3, 512, 1, 760, 770, 1}, {4, 512, 1, 752, 0, 1},
    {5, 510, 1, 761, 0, 1},   {6, 512, 1, 750, 0, 1},   {7, 512, 1, 758, 0, 1},   {8, 510, 1, 758, 0, 1},
    {9, 512, 1, 760, 0, 1},   {10, 512, 1, 758, 0, 1},  {11, 512, 1, 760, 0, 1},  {12, 512, 1, 762, 810, 1},
    {13, 512, 1, 758, 772, 1}, {15, 512, 1, 751, 0, 1}, {16, 512, 1, 762, 0, 1},  {17, 510, 1, 762, 0, 1},
    {18, 512, 1, 758, 826, 1}, {0, 0, 0, 0, 0, 0},
};

// The last row is a marker that InkCodeToColorCode leaves out by position. The array size is fixed
// by kInkTableRows: raising that without adding a row would append a row of zeros and bring the
// marker into the search.
const InkTableRow InkTable[kInkTableRows] = {
    {0, 5, 0x07, 0x05, 6}, {1, 12, 0x0F, 0x0C, 12}, {2, 8, 0x0B, 0x00, 1}, {3, 7, 0x0A, 0x08, 8},
    {4, 4, 0x06, 0x04, 5}, {5, 1, 0x03, 0x01, 2},   {6, 2, 0x04, 0x02, 3}, {7, 0, 0x01, 0x00, 1},
    {8, 3, 0x05, 0x03, 4}, {-1, -1, 255, 0xFFFF, 0},
};

// The zero string id at the end is what stops both searches, as neither checks the row count;
// without it they would run past the array. The second column holds the notify item numbers used
// in StatusInfoTable, for example 9 for status 20 and 501 for status 99. A string id of -1 would
// mark an item that is kept out of the indexed list and reported by GetAlwaysNotifyItem.
const NotifyItemRow NotifyItemTable[kNotifyItemRows] = {
    {IDS_NOTIFY_ERRORS, 12}, {IDS_NOTIFY_COMMUNICATION, 11},
    {IDS_NOTIFY_LOW_INK, 9}, {IDS_NOTIFY_MAINTENANCE_TANK, 501},
    {IDS_NOTIFY_PAPER, 13},  {0, 0},
};

// Code, sub-code and name. The end is marked by name -1, not by code 0, since code 0 with sub-code
// 255 is a real entry. Code 15 is the one code with two names, chosen by sub-code 3 or 2.
const MediaNameRow MediaNameTable[kMediaNameRows] = {
    {139, 255, IDS_MEDIA_NAME(0)},  {137, 255, IDS_MEDIA_NAME(1)},  {138, 255, IDS_MEDIA_NAME(2)},
    {140, 255, IDS_MEDIA_NAME(3)},  {141, 255, IDS_MEDIA_NAME(4)},  {11, 255, IDS_MEDIA_NAME(5)},
    {12, 255, IDS_MEDIA_NAME(6)},   {13, 255, IDS_MEDIA_NAME(7)},   {142, 255, IDS_MEDIA_NAME(8)},
    {143, 255, IDS_MEDIA_NAME(9)},  {25, 255, IDS_MEDIA_NAME(10)},  {16, 255, IDS_MEDIA_NAME(11)},
    {131, 255, IDS_MEDIA_NAME(12)}, {39, 255, IDS_MEDIA_NAME(13)},  {132, 255, IDS_MEDIA_NAME(14)},
    {130, 255, IDS_MEDIA_NAME(15)}, {15, 3, IDS_MEDIA_NAME(16)},    {15, 2, IDS_MEDIA_NAME(17)},
    {0, 255, IDS_MEDIA_NAME(18)},   {133, 255, IDS_MEDIA_NAME(19)}, {135, 255, IDS_MEDIA_NAME(20)},
    {136, 255, IDS_MEDIA_NAME(21)}, {134, 255, IDS_MEDIA_NAME(22)}, {0, 0, -1},
};

// Source and number together form the key: number 22 gives notify item 14 for source 1 but 11 for
// source 2. Where a pair occurs twice, as 11 and 47 do for source 1, only the first row can be
// found. The result is an index into StatusInfoTable, or -1, on which CreateStatusObject tries
// again with the fallback number.
int SearchStatusInfo(int source, int statusNo) {
  for (size_t i = 0; i < kStatusInfoRows; ++i) {
    const StatusInfoRow& row = StatusInfoTable[i];
    if (row.nSource == source && row.nStatusNo == statusNo) return static_cast<int>(i);
    // Tested after the comparison, so the end row can itself be found: it is the fallback row of
    // the source that has no channel. Putting this test first would make that lookup fail.
    if (row.nSource == kSourceNone && row.nStatusNo == kStatusNoFallback) break;  // the end row
  }
  return -1;
}

// Does not fail: an unknown id gets the all-zero end row, so callers need no null check. The
// reference is to the constant table and stays valid for the whole run.
const DisplayClassRow& FindDisplayClass(int id) {
  // The bound stops one short of the end row, which is returned below as the default.
  for (size_t i = 0; i + 1 < kDisplayClassRows; ++i) {
    if (DisplayClassTable[i].nId == id) return DisplayClassTable[i];
  }
  return DisplayClassTable[kDisplayClassRows - 1];
}

// Returns 0 for a code that is not listed. The bound leaves out the end row, so its filler values
// are not handed back as a colour.
int InkCodeToColorCode(int inkCode) {
  for (size_t i = 0; i + 1 < kInkTableRows; ++i) {
    if (InkTable[i].inkCode == inkCode) return InkTable[i].colourCode;
  }
  return 0;
}

// Counts only rows that are not marked -1, so a caller can list the items by raising n from 0
// until it gets 0. With the present rows, n = 2 gives item 9 and the low-ink string, and n = 5
// gives 0. A negative n matches nothing. The string id pointer may be null.
int GetNotifyItemByIndex(int n, int* stringId) {
  int seen = 0;
  for (size_t i = 0; NotifyItemTable[i].stringId != 0; ++i) {
    if (NotifyItemTable[i].stringId == -1) continue;
    // Compares before counting, so n = 0 is the first listed row.
    if (seen++ == n) {
      if (stringId) *stringId = NotifyItemTable[i].stringId;
      return NotifyItemTable[i].item;
    }
  }
  // Cleared as well, so a caller that reuses its variable does not keep the id of the previous
  // item.
  if (stringId) *stringId = 0;
  return 0;
}

// Here n is the plain row position, with no rows skipped, unlike in GetNotifyItemByIndex. The
// result is 0 both for an ordinary row and past the end, so 0 does not tell a caller that the
// table is finished.
int GetAlwaysNotifyItem(int n) {
  if (n < 0) return 0;
  for (size_t i = 0; NotifyItemTable[i].stringId != 0; ++i) {
    if (static_cast<int>(i) == n) return NotifyItemTable[i].stringId == -1 ? NotifyItemTable[i].item : 0;
  }
  return 0;
}

// Both codes must match exactly; 255 in the table is an ordinary value, not a wildcard. So (15, 2)
// gives IDS_MEDIA_NAME(17), while (15, 255) gives -1. Callers must test for -1 before using the
// result as a string id.
int MediaNameStringId(int code, int subCode) {
  for (size_t i = 0; i < kMediaNameRows && MediaNameTable[i].stringId != -1; ++i) {
    if (MediaNameTable[i].code == code && MediaNameTable[i].subCode == subCode) return MediaNameTable[i].stringId;
  }
  return -1;
}

}  // namespace pellark

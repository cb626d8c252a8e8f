// The fixed tables of the status model: status codes to status numbers, and
// status numbers to what the user sees (message, sub-message, icon class,
// sound, buttons, notification item, trouble-shooting page), with the ink,
// notification-item and media-name tables the windows and exports read.
#pragma once

#include <cstddef>
#include <cstdint>

// Button set ids and message ids are resource ids, numbered in one place.
#include "monitor/resources/resource_ids.h"

namespace pellark {

// Status-code table cells: "any value" and, for status and error, "field
// absent" (the byte 0xFF) or, for the warning, "no warning codes".
constexpr uint16_t kCodeAny = 0xFFFE;
constexpr uint16_t kCodeNone = 0xFFFF;

struct StatusCodeRow {
  uint16_t wStatus;
  uint16_t wError;
  uint16_t wWarning;
  uint16_t wPaperUnit;
  uint32_t dwInkMaskLow;
  uint32_t dwInkMaskHigh;  // only its low 4 bits count
  uint16_t wStatusNo;
};

// Status sources of the status channel table.
constexpr int kSourceNone = 0;
constexpr int kSourceStatusChannel = 1;
constexpr int kSourceOtherChannel = 2;

struct StatusInfoRow {
  int nSource;
  int nStatusNo;
  int nSimpleStatusNo;
  int nNotifyItem;
  int nMessageId;
  int nSubMessageId;
  int nDisplayClass;
  int nInkIndex;  // -1: no trouble-shooting utility serves the status
  int nTroublePage;
  int nUnused;  // 0 in every row
  int nSoundId;
  int nButtons;
  int nExtraButton;
};

struct DisplayClassRow {
  int nId;
  int nLevel;
  int nKind;
  int nIconId;
  int nAnimationId;
  int bFlag;
};

struct InkTableRow {
  int32_t slot;
  int32_t colourKey;
  uint16_t inkCode;
  uint16_t inkColourByte;
  int32_t colourCode;
};

struct NotifyItemRow {
  int stringId;  // 0 ends the table; -1 an item that is always notified
  int item;
};

struct MediaNameRow {
  int code;
  int subCode;
  int stringId;  // -1 ends the table
};

// Special status numbers that no reply produces.
constexpr int kStatusNoFallback = -1;
constexpr int kStatusNoOtherModel = 16;
constexpr int kStatusNoCommError = 21;
constexpr int kStatusNoCommErrorShown = 22;
constexpr int kStatusNoOffline = 72;
constexpr int kStatusNoSearching = 1000;
constexpr int STATUSNO_PAPERNEAREND_CM = 85;
constexpr int STATUSNO_PAPERNEAREND_FT = 86;
constexpr int STATUSNO_PAPERNEAREND_PA = 87;

constexpr size_t kStatusCodeRows = 63;
constexpr size_t kStatusInfoRows = 73;   // the last (0, -1) ends the table
constexpr size_t kDisplayClassRows = 18;  // the last (id 0) ends the table
constexpr size_t kInkTableRows = 10;      // the last (slot -1) ends the table
constexpr size_t kNotifyItemRows = 6;     // the last (string id 0) ends the table
constexpr size_t kMediaNameRows = 24;     // the last (string id -1) ends the table

extern const StatusCodeRow StatusCodeTable[kStatusCodeRows];
extern const StatusInfoRow StatusInfoTable[kStatusInfoRows];
extern const DisplayClassRow DisplayClassTable[kDisplayClassRows];
extern const InkTableRow InkTable[kInkTableRows];
extern const NotifyItemRow NotifyItemTable[kNotifyItemRows];
extern const MediaNameRow MediaNameTable[kMediaNameRows];

// Row index in the status-info table whose source and number are equal, or
// -1. (0, -1) finds the end row itself.
int SearchStatusInfo(int source, int statusNo);
// The display-class row of `id`; the end row (id 0) when there is none.
const DisplayClassRow& FindDisplayClass(int id);
// The colour code of the first ink row with that ink code, else 0.
int InkCodeToColorCode(int inkCode);
// The n-th notification item whose string id is not -1 (its string id in
// `stringId`); 0 and string id 0 past the end.
int GetNotifyItemByIndex(int n, int* stringId);
// The item of row n when that row is always notified (string id -1), else 0.
int GetAlwaysNotifyItem(int n);
// The media name's string id of (code, sub-code), or -1.
int MediaNameStringId(int code, int subCode);

}  // namespace pellark

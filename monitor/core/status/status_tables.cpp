#include "monitor/core/status/status_tables.h"

namespace pellark {
namespace {

constexpr uint16_t A = kCodeAny;
constexpr uint16_t N = kCodeNone;

// Ink masks: slot i owns bits 4i (remain 0), 4i+1 (marker 0xFE), 4i+2
// (marker 0xFF) and 4i+3 (marker 0xFD), nine slots in 36 bits.
constexpr uint32_t kEmptyLow = 0x11111111u, kEmptyHigh = 0x1;
constexpr uint32_t kErrorLow = 0x22222222u, kErrorHigh = 0x2;
constexpr uint32_t kMissingLow = 0x44444444u, kMissingHigh = 0x4;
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
    {1, 14, 12, 12, 3506, 3006, 7, -1, 0, 0, 16010, IDS_STOP, 0},
    {1, 18, 999, 12, 3507, 3007, 1, -1, 0, 0, 0, IDS_STOP, 0},
    {1, 34, 6, 12, 3508, 3008, 12, -1, 0, 0, 16004, IDS_STOP, 0},
    {1, 7, 12, 12, 3509, 3009, 13, -1, 0, 0, 16010, IDS_STOP, 0},
    {1, 6, 5, 12, 3510, 3010, 4, -1, 2, 0, 16003, IDS_INK_CANCEL, 0},
    {1, 2, 10, 12, 3524, 3024, 2, 0, 1, 0, 16008, IDS_INK_STOPRESET, 0},
    {1, 25, 10, 12, 3533, 3029, 2, 0, 1, 0, 16008, IDS_INK_STOPRESET, 0},
    {1, 76, 10, 12, 3536, 3032, 2, 0, 1, 0, 16008, IDS_INK_STOPRESET, 0},
    {1, 77, 10, 12, 3597, 3103, 2, 0, 1, 0, 16008, IDS_INK_STOPRESET, 0},
    {1, 49, 12, 12, 3566, 3062, 2, -1, 1, 0, 16010, IDS_INK_STOPRESET, 0},
    {1, 5, 3, 12, 3512, 3012, 11, -1, 0, 0, 16001, IDS_INK_CANCEL, 0},
    {1, 59, 12, 12, 3513, 3013, 7, -1, 0, 0, 16010, IDS_STOP, 0},
    {1, 35, 12, 12, 3542, 3038, 9, -1, 0, 0, 16010, IDS_INK_CANCEL, 0},
    {1, 67, 12, 12, 3577, 3073, 9, -1, 0, 0, 16010, IDS_STOP, 0},
    {1, 36, 3, 12, 3543, 3039, 15, -1, 0, 0, 16001, IDS_STOP, 0},
    {1, 88, 12, 12, 3532, 3028, 7, 3, 1, 0, 16010, IDS_STOP, 0},
    {1, 37, 12, 12, 3544, 3040, 15, -1, 0, 0, 16010, IDS_STOP, 0},
    {1, 38, 12, 12, 3545, 3041, 13, 1, 0, 0, 16010, IDS_STOP, 0},
    {1, 39, 12, 12, 3546, 3042, 7, -1, 0, 0, 16010, IDS_STOP, 0},
    {1, 40, 3, 12, 3547, 3043, 9, -1, 0, 0, 16001, IDS_STOP, 0},
    {1, 41, 3, 12, 3548, 3044, 15, -1, 0, 0, 16001, IDS_STOP, 0},
    {1, 43, 6, 12, 3550, 3046, 16, -1, 0, 0, 16004, IDS_STOP, 0},
    {1, 44, 10, 12, 3551, 3047, 2, 0, 1, 0, 16008, IDS_STOP, 0},
    {1, 60, 12, 12, 3567, 3063, 7, -1, 0, 0, 16010, IDS_STOP, 0},
    {1, 89, 12, 12, 3569, 3065, 7, 3, 1, 0, 16010, IDS_STOP, 0},
    {1, 63, 12, 12, 3570, 3066, 7, -1, 0, 0, 16010, IDS_STOP, 0},
    {1, 68, 12, 12, 3578, 3074, 16, -1, 0, 0, 16004, IDS_STOP, 0},
    {1, 69, 12, 12, 3579, 3075, 7, -1, 0, 0, 16010, IDS_STOP, 0},
    {1, 70, 12, 12, 3580, 3076, 7, -1, 0, 0, 16010, IDS_STOP, 0},
    {1, 71, 12, 12, 3581, 3078, 7, -1, 0, 0, 16010, IDS_STOP, 0},
    {1, 79, 12, 12, 4010, 3104, 18, -1, 0, 0, 16010, IDS_STOP, 0},
    {1, 90, 12, 12, 3589, 3086, 7, 3, 1, 0, 16010, IDS_STOP, 0},
    {1, 91, 12, 12, 3590, 3087, 7, 3, 1, 0, 16010, IDS_STOP, 0},
    {1, 92, 12, 12, 4014, 3108, 7, 3, 1, 0, 16010, IDS_STOP, 0},
    {1, 93, 12, 12, 4015, 3109, 7, 3, 1, 0, 16010, IDS_STOP, 0},
    {1, 94, 6, 12, 4016, 3110, 12, -1, 0, 0, 16004, IDS_STOP, 0},
    {1, 95, 12, 12, 4017, 3111, 7, 3, 1, 0, 16010, IDS_STOP, 0},
    {1, 96, 10, 12, 4018, 3112, 2, 0, 1, 0, 16008, IDS_INK_STOPRESET, 0},
    {1, 97, 12, 12, 4019, 3113, 7, -1, 0, 0, 16010, IDS_STOP, 0},
    {1, 98, 12, 12, 4020, 3114, 7, -1, 0, 0, 16010, IDS_STOP, 0},
    {1, 9, 12, 12, 3514, 3014, 7, -1, 0, 0, 16010, IDS_STOP, 0},
    {1, 11, 999, 999, 3502, 3002, 1, -1, 0, 0, 0, IDS_CLOSE_ONLY, 0},
    {1, 11, 999, 999, 3503, 3003, 1, -1, 0, 0, 0, IDS_CLOSE_ONLY, 0},
    {1, 1, 1, 1, 3504, 3004, 1, -1, 0, 0, 0, IDS_CLOSE_ONLY, 0},
    {1, 50, 2, 12, 3505, 3005, 7, -1, 0, 0, 16000, IDS_STOP, 0},
    {1, 45, 1, 1, 3552, 3048, 1, -1, 0, 0, 0, IDS_STOP, 0},
    {1, 10, 1, 1, 3523, 3023, 1, -1, 0, 0, 0, IDS_STOP, 0},
    {1, 81, 1, 502, 4012, 3106, 1, -1, 0, 0, 0, IDS_STOP, 0},
    {1, 102, 2, 12, 4033, 3123, 7, -1, 0, 0, 16000, IDS_STOP, 0},
    {1, 47, 1, 1, 3574, 3070, 1, -1, 0, 0, 0, IDS_STOP, 0},
    {1, 47, 1, 1, 3575, 3071, 1, -1, 0, 0, 0, IDS_STOP, 0},
    {1, 82, 13, 13, 3591, 3088, 8, -1, 0, 0, 16011, IDS_STOP, 0},
    {1, 85, 13, 13, 3594, 3091, 8, -1, 0, 0, 16011, IDS_STOP, IDS_PRINT},
    {1, 83, 13, 13, 3592, 3089, 8, -1, 0, 0, 16011, IDS_STOP, 0},
    {1, 86, 13, 13, 3595, 3092, 8, -1, 0, 0, 16011, IDS_STOP, IDS_PRINT},
    {1, 84, 13, 13, 3593, 3090, 8, -1, 0, 0, 16011, IDS_STOP, 0},
    {1, 87, 13, 13, 3596, 3093, 8, -1, 0, 0, 16011, IDS_STOP, IDS_PRINT},
    {1, 20, 9, 9, 3555, 3051, 5, 0, 1, 0, 16007, IDS_STOP, 0},
    {1, 51, 9, 9, 3556, 3052, 5, 0, 1, 0, 16008, IDS_STOP, 0},
    {1, 48, 6, 13, 3557, 3053, 17, -1, 0, 0, 16004, IDS_STOP, 0},
    {1, 99, 13, 501, 3541, 3036, 8, 3, 1, 0, 16011, IDS_STOP, 0},
    {1, 64, 13, 501, 3571, 3067, 8, -1, 0, 0, 16011, IDS_STOP, 0},
    {1, 100, 13, 501, 3572, 3068, 8, 3, 1, 0, 16011, IDS_STOP, 0},
    {1, 101, 13, 501, 4021, 3115, 8, 3, 1, 0, 16011, IDS_STOP, 0},
    {1, 16, 12, 12, 3525, 3025, 7, -1, 0, 0, 16010, IDS_STOP, 0},
    {1, 21, 11, 11, 3528, 2002, 6, -1, 0, 0, 16009, IDS_STOP, 0},
    {1, 22, 14, 14, 3528, 2002, 6, -1, 0, 0, 16009, IDS_STOP, 0},
    {1, 72, 12, 12, 3582, 3079, 7, -1, 0, 0, 16010, IDS_CLOSE_ONLY, IDS_INK_OFFLINE_CANCEL},
    {1, -1, 12, 12, 3529, 2101, 7, -1, 0, 0, 16010, IDS_STOP, 0},
    {2, 22, 11, 11, 3529, 2101, 6, -1, 0, 0, 16009, IDS_STOP, 0},
    {2, -1, 11, 11, 3530, 2102, 6, -1, 0, 0, 16009, IDS_STOP, 0},
    {0, 1000, 1, 1, 3527, 2001, 1, -1, 0, 0, 0, IDS_CLOSE_ONLY, 0},
    {0, -1, 11, 11, 3528, 2002, 6, -1, 0, 0, 16009, IDS_CLOSE_ONLY, 0},
};

const DisplayClassRow DisplayClassTable[kDisplayClassRows] = {
    {1, 511, 1, 759, 0, 0},   {2, 512, 1, 761, 0, 1},   {3, 512, 1, 760, 770, 1}, {4, 512, 1, 752, 0, 1},
    {5, 510, 1, 761, 0, 1},   {6, 512, 1, 750, 0, 1},   {7, 512, 1, 758, 0, 1},   {8, 510, 1, 758, 0, 1},
    {9, 512, 1, 760, 0, 1},   {10, 512, 1, 758, 0, 1},  {11, 512, 1, 760, 0, 1},  {12, 512, 1, 762, 810, 1},
    {13, 512, 1, 758, 772, 1}, {15, 512, 1, 751, 0, 1}, {16, 512, 1, 762, 0, 1},  {17, 510, 1, 762, 0, 1},
    {18, 512, 1, 758, 826, 1}, {0, 0, 0, 0, 0, 0},
};

const InkTableRow InkTable[kInkTableRows] = {
    {0, 5, 0x07, 0x05, 6}, {1, 12, 0x0F, 0x0C, 12}, {2, 8, 0x0B, 0x00, 1}, {3, 7, 0x0A, 0x08, 8},
    {4, 4, 0x06, 0x04, 5}, {5, 1, 0x03, 0x01, 2},   {6, 2, 0x04, 0x02, 3}, {7, 0, 0x01, 0x00, 1},
    {8, 3, 0x05, 0x03, 4}, {-1, -1, 255, 0xFFFF, 0},
};

const NotifyItemRow NotifyItemTable[kNotifyItemRows] = {
    {1001, 12}, {1002, 11}, {1003, 9}, {1004, 501}, {1005, 13}, {0, 0},
};

const MediaNameRow MediaNameTable[kMediaNameRows] = {
    {139, 255, 1940}, {137, 255, 1941}, {138, 255, 1942}, {140, 255, 1943}, {141, 255, 1944}, {11, 255, 1945},
    {12, 255, 1946},  {13, 255, 1947},  {142, 255, 1948}, {143, 255, 1949}, {25, 255, 1950},  {16, 255, 1951},
    {131, 255, 1952}, {39, 255, 1953},  {132, 255, 1954}, {130, 255, 1955}, {15, 3, 1956},    {15, 2, 1957},
    {0, 255, 1958},   {133, 255, 1959}, {135, 255, 1960}, {136, 255, 1961}, {134, 255, 1962}, {0, 0, -1},
};

int SearchStatusInfo(int source, int statusNo) {
  for (size_t i = 0; i < kStatusInfoRows; ++i) {
    const StatusInfoRow& row = StatusInfoTable[i];
    if (row.nSource == source && row.nStatusNo == statusNo) return static_cast<int>(i);
    if (row.nSource == kSourceNone && row.nStatusNo == kStatusNoFallback) break;  // the end row
  }
  return -1;
}

const DisplayClassRow& FindDisplayClass(int id) {
  for (size_t i = 0; i + 1 < kDisplayClassRows; ++i) {
    if (DisplayClassTable[i].nId == id) return DisplayClassTable[i];
  }
  return DisplayClassTable[kDisplayClassRows - 1];
}

int InkCodeToColorCode(int inkCode) {
  for (size_t i = 0; i + 1 < kInkTableRows; ++i) {
    if (InkTable[i].inkCode == inkCode) return InkTable[i].colourCode;
  }
  return 0;
}

int GetNotifyItemByIndex(int n, int* stringId) {
  int seen = 0;
  for (size_t i = 0; NotifyItemTable[i].stringId != 0; ++i) {
    if (NotifyItemTable[i].stringId == -1) continue;
    if (seen++ == n) {
      if (stringId) *stringId = NotifyItemTable[i].stringId;
      return NotifyItemTable[i].item;
    }
  }
  if (stringId) *stringId = 0;
  return 0;
}

int GetAlwaysNotifyItem(int n) {
  if (n < 0) return 0;
  for (size_t i = 0; NotifyItemTable[i].stringId != 0; ++i) {
    if (static_cast<int>(i) == n) return NotifyItemTable[i].stringId == -1 ? NotifyItemTable[i].item : 0;
  }
  return 0;
}

int MediaNameStringId(int code, int subCode) {
  for (size_t i = 0; i < kMediaNameRows && MediaNameTable[i].stringId != -1; ++i) {
    if (MediaNameTable[i].code == code && MediaNameTable[i].subCode == subCode) return MediaNameTable[i].stringId;
  }
  return -1;
}

}  // namespace pellark

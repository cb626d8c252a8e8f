// The maintenance tank view's rules without a window: which tanks a model
// shows, from a status record the three tanks' percentage texts, the badge
// of the tank picture and the tanks near full (shown in red), and the media
// view's picture and lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pellark {

struct StatusBuff;
class CPrinterStatus;

constexpr int kMaintenanceTanks = 3;

// A tank's label and value show only for the model's tanks (its tank
// count): a one-tank model shows no "Tank 2" and "Tank 3".
inline bool TankShown(int tank, int modelTanks) {
  return tank >= 0 && tank < kMaintenanceTanks && tank < modelTanks;
}

struct TankDisplay {
  std::wstring text[kMaintenanceTanks];
  bool shown[kMaintenanceTanks] = {true, true, true};
  bool nearFull[kMaintenanceTanks] = {};
  int32_t badgeIcon = 0;  // 0: no badge
};

// Tank bytes 0..100 are percentages; 'n', 'r', 'w' an error (badge 15113),
// 'i' a tank not installed; anything else no value. Error codes 0x10,
// 0x2E, 0x39 give the error badge, 0x22, 0x3A, 0x2D the badge and no text
// for tank 1, 2 or 3; otherwise the warnings 0x20, 0x24, 0x22 mark tanks 1,
// 2, 3 near full (badge 15112) unless that tank is in error or missing.
// The badge is the last one assigned. Warnings beyond the record's list are
// not read.
TankDisplay TanksOf(const StatusBuff& record);

// What the media view shows of a usable status: the picture and the lines
// of the media type, the media size and the paper left.
struct MediaLines {
  int32_t pictureId = 0;
  std::wstring type;
  std::wstring size;
  std::wstring remain;
};

// The status's media picture and texts. A loaded medium whose kind the
// status does not give, or whose name the media tables do not hold, still
// shows as one: the cut sheet's picture, the text of an unnamed medium
// (`text` loads a resource text, empty when there is none). A status
// without the paper-left field shows the text of a length not reported.
MediaLines MediaLinesOf(const CPrinterStatus& status, const std::function<std::wstring(int)>& text);

}  // namespace pellark

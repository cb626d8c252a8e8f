// The ink meter's state and what each display kind does to it, free of any
// window: the window procedure unpacks a message into these calls, and the
// painters read the state back. Levels live in values[1..inkIds]; values[0]
// is the ink id, or the cartridge type for the cartridge kinds.
#pragma once

#include <cstdint>

namespace controls {

constexpr int kInkMeterValues = 64;
constexpr int kInkMeterLastKind = 33;
// The colour the meter keys out to let its parent show through.
constexpr uint32_t kInkMeterTransparentKey = 0x808000;  // RGB(0,128,128)

// The owner's data block, already read from the message: the full form
// (values, module, slot, three parameters), or as much as the kind reads.
struct InkMeterBlock {
  int32_t values[kInkMeterValues] = {};
  uintptr_t module = 0;
  int32_t slot = 0;
  int32_t parameter1 = 0;
  int32_t parameter2 = 0;
  int32_t parameter3 = 0;
};

// How much of the owner's block a kind reads.
enum class InkMeterBlockForm {
  kNone,    // nothing
  kShort,   // values[0] and the module at the next pointer-aligned offset
  kColour,  // the first int32 only
  kFull,
};

enum class InkLevelClass { kNone, kSingle, kCartridge, kById, kBySlot };
enum class InkPainter { kNone, kTank, kChambers, kGauge };
enum class InkBadge { kNone, kWarning, kError };

struct InkMeterState {
  int inkIds = 14;  // 14 or 12: the ids and slots this build knows
  int32_t values[kInkMeterValues] = {};
  int32_t kind = 0;
  int32_t enabled = 1;
  uintptr_t module = 0;
  int32_t slot = 0;
  int32_t heightPercent = 0;
  int32_t showPercentage = 1;
  int32_t notifyId = -1;
  int32_t bottomAlign = 0;
  int32_t alertIsError = 0;
  int32_t alert = 0;
  uint32_t background = kInkMeterTransparentKey;
  int32_t backgroundSet = 0;
  int32_t lightBlack = 0;
};

InkMeterState NewInkMeterState(int inkIds);

InkMeterBlockForm BlockFormOf(int32_t kind);

// Applies one display kind. `block` may be null only for kinds that read
// nothing; a kind that needs a block and gets none changes the display kind
// only. Ink ids and slots outside 1..inkIds and cartridge types outside 2..8
// are never used as indices: such a message also changes the display kind only.
void ApplyInkMeterKind(InkMeterState& state, int32_t kind, const InkMeterBlock* block);

// WM_ENABLE: a disabled meter forgets its levels.
void SetInkMeterEnabled(InkMeterState& state, bool enabled);

InkLevelClass LevelClassOf(int32_t kind);
InkPainter PainterOf(int32_t kind);
bool IsCheckered(int32_t kind);  // the alert kinds 18, 19, 20 draw checkerboards

// The level the meter shows, 0..100 (0 for an id or slot it cannot show).
int32_t DisplayedLevel(const InkMeterState& state);

bool IsValidInkId(const InkMeterState& state, int32_t id);
bool IsValidCartridgeType(int32_t type);

// The badge of the current kind; none while disabled.
InkBadge BadgeOf(const InkMeterState& state);
bool IsAlertBadge(const InkMeterState& state);   // kinds 18, 19, 20, 32, 33 with the alert set
bool IsWarningKindW(const InkMeterState& state);  // the warning kinds that leave room for the strip
bool WantsPercentStrip(const InkMeterState& state);

// The ink colour (0x00BBGGRR) of the current kind; black for kinds outside
// the by-id and by-slot classes and the gauge. A disabled meter's colour is
// the system's button face: the painter decides that, not this table.
uint32_t InkColourOf(const InkMeterState& state);

struct ChamberLayout {
  int count = 0;  // 0 for a type without chambers
  uint32_t colours[6] = {};
  int widthPercent = 0;
  bool lastReachesEnd = false;
};
ChamberLayout ChambersOf(int32_t cartridgeType);

constexpr uint32_t Rgb(int r, int g, int b) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

}  // namespace controls

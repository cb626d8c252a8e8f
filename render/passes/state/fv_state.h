// The pass library's private state, one per job: run flags, pass features,
// the six pass groups with their geometry, the page state, the parameters,
// the line records and the scratch buffers. Built by BuildState and the group
// set-up, changed only by the library's own operations.
#pragma once

#include <cstdint>
#include <memory>

#include "render/passes/api/pass_library_api.h"
#include "render/passes/state/fv_memory.h"

namespace weftrun {

constexpr int kPassGroups = 6;
constexpr int kMaxPlanes = kFvPlaneSlots;
constexpr int kMaxPassOffsets = 255;
constexpr int kMaskTablesPerSet = 16;
constexpr int kIdBytes = 16;
constexpr int kPhaseSlots = 32;

struct FvRunFlags {
  int32_t mirrored = 0;           // lines are stored right to left
  uint16_t edgeMode = 0;          // 0 or the chosen edge entry's value
  int32_t option0 = 0;            // FV_SetOption option 0; nothing reads it
  int8_t compressThreshold = 0;   // handed to the run-length packer
  int32_t useGroup4 = 0;          // the bottom-edge group is in use
  int32_t endOfPage = 0;
  int32_t alignStart = 1;         // split the start position into step and rest
  int32_t formFeedAtEnd = 0;
  int32_t lastGroup = 3;          // 3, 4 or 5
  int32_t sizingOnly = 0;         // no line buffers; writes are refused
  int16_t planeModeCode = -1;     // -1: no plane-mode command
  int32_t anyKind = 0;            // the mode tables' kind column is not compared
  int32_t resetAtPageEnd = 0;
  int32_t hasPlaneShifts = 0;
  int32_t lineTracking = 0;
};

struct FvFeatures {
  int32_t extendedColour = 0;
  int32_t offsetCommand = 0;
  int32_t crAfterPlane = 0;
  int32_t extendedRaster = 0;
  int32_t absolutePosition = 0;
  int32_t longAdvance = 0;
  int32_t fullResolutionX = 0;
  int16_t passMarkMode = 0;
  int32_t offsetAtStart = 0;
  int16_t idCommandKind = 0;
  int32_t lineBytesLimit = 0;
  int32_t directionCommand = 0;
  int32_t colourCodeSet = 0;
};

// A feed or mask pattern: `count` u16 values owned by the state.
struct FvPattern {
  int32_t id = -1;
  int32_t count = 0;
  FvBlock values;
  const uint16_t* data() const { return values.as<const uint16_t>(); }
};

// The planner's feed-program words: -5 runs the feed pattern; other negative
// values are opcodes.
constexpr int32_t kProgramFeedPattern = -5;
constexpr int32_t kProgramRepeat = -4;
constexpr int32_t kProgramPlain = -9;
// passLimit values
constexpr int32_t kPassLimitUnused = 0;
constexpr int32_t kPassLimitUnbounded = 0xFFFFFF;
constexpr int32_t kPassLimitComputed = -100;

// A group whose start rule (param) is this value starts at a fixed line
// instead of one the planner searches for.
constexpr int32_t kStartRuleFixed = 100;

struct FvGroup {
  int32_t index = 0;
  int32_t startLine = 0;
  int32_t passLimit = kPassLimitUnused;
  int32_t program = 0;
  FvPattern feeds;
  FvPattern masks;
  int32_t param = 0;
  int32_t role = 0;
  int32_t passOffsets[kMaxPassOffsets] = {};
  int32_t offsetCount = 0;
  int32_t endLine = 0;
  int32_t limitLine = 0;
};

struct FvGeometry {
  // rows[0..4] are the row counts rows0 to rows4: a pass prints
  // rows0 + rows1 + rows2 + rows4 nozzle rows; its raster header counts all five.
  int32_t rows[5] = {};
  int32_t interleave = 0;
  int32_t passesPerPosition = 0;
  int32_t split = 0;          // 1, 2, 4 or 8 horizontal dot positions
  int32_t splitRaw = -1;      // -1: computed from the rows
  int32_t modeId = 0;
  int32_t passesOverride = -1;
  const uint8_t* maskTables[kMaskTablesPerSet] = {};
  const uint8_t* maskTablesHigh[kMaskTablesPerSet] = {};
  const uint8_t* maskTablesLow[kMaskTablesPerSet] = {};
};

// All five row counts: the rows a pass's raster header counts.
inline int32_t AllRows(const FvGeometry& g) { return g.rows[0] + g.rows[1] + g.rows[2] + g.rows[3] + g.rows[4]; }

struct FvPageState {
  int32_t passCounter = 0;
  int32_t currentGroup = 0;
  int32_t groupPass = 0;
  int32_t paperLine = 0;
  int32_t lastLine = 0;
  int32_t pageState = 0;
  int32_t phase = 0;
  int32_t setupSent = 0;
  int32_t advancePending = 0;
  int32_t passMarkDue = 0;
  int32_t firstPassLine = 0;
  int32_t trackLine = 0;
};

// pageState values
constexpr int32_t kPageWorking = 0;
constexpr int32_t kPageNoFreeLine = 1;
constexpr int32_t kPagePassIncomplete = 3;
constexpr int32_t kPageOutOfMemory = 4;
constexpr int32_t kPageOutputRefused = 7;
constexpr int32_t kPageSplitFailed = 8;
constexpr int32_t kPageDrained = 9;
constexpr int32_t kPageNoNextPass = 10;
constexpr int32_t kPageStoreFailed = 12;

// colourFormat of the three-plane jobs.
constexpr int32_t kThreePlaneFormat = 2;

struct FvParams {
  int32_t colourFormat = 0;
  int32_t kind = 0;
  uint16_t resX = 0;
  uint16_t resY = 0;
  int32_t weaveMode = 0;
  uint16_t dotModeBit = 0;
  uint8_t dotSizeCode = 0;
  int16_t topOffset = 0;
  int16_t bottomOffset = 0;
  int32_t startX = 0;
  int32_t lineBytes = 0;
  int32_t printEnd = 0;
  int32_t pageEnd = 0;
  int32_t planes = 0;
  int32_t bitsPerDot = 1;
  int32_t interleave = 1;
  int32_t lineMargin = 0;
  int32_t lineLead = 0;
  int32_t linesLeft = 0;
  uint16_t idLength = 0;
  uint8_t idBytes[kIdBytes] = {};
  int32_t padBytes = 0;
  int32_t fineX = 0;
  uint16_t choiceMode = 1;
  int32_t pageStep = 0;
  int32_t extendedLayout = 0;
  int32_t extraForm = 0;
  int32_t printStart = 0;
  int32_t blankBefore = 0;
  int16_t modeTable = 0;
  int16_t offsetRow = -1;
  int32_t planeOffset[kMaxPlanes] = {};
  int32_t planeOrder[kMaxPlanes] = {};
  int16_t choice = -1;
  int32_t param10 = 0;
  int32_t planeShift[kMaxPlanes] = {};
  uint16_t shiftRes = 0;
  int32_t shiftLimit = 0;
  int32_t startParity = 0;
  int32_t topOverride = 0;
  int32_t topExtra = 0;
  int32_t flag16 = 0;
};

struct PassList;
struct PassListRelease {
  void operator()(PassList* list) const;
};

// One buffered page line.
struct FvLineRecord {
  int32_t line = 0;
  int32_t prepared = -1;
  uint16_t printedMask = 0;   // 0xFFFF: complete or outside the printable range
  uint32_t flags = 0;         // bit 0 free or finished, 1 has data, 2 owns the shared block
  uint8_t* data = nullptr;    // planes x lineBytes + padBytes bytes
  int32_t leadBlank[kMaxPlanes] = {};
  int32_t tailBlank[kMaxPlanes] = {};
  int32_t blank[kMaxPlanes] = {};
  int32_t done[kMaxPlanes] = {};
};

struct FvState {
  FvRunFlags run;
  FvFeatures features;
  uint16_t oddMask = 0;
  uint16_t evenMask = 0;
  FvGroup groups[kPassGroups];
  FvGeometry geometry[kPassGroups];
  FvPageState page;
  FvParams params;
  int32_t lineRecordCount = 0;
  FvLineRecord* lineRecords = nullptr;
  int32_t phaseTable[kPhaseSlots] = {};
  const FvEnv* env = nullptr;
  FvGroup savedGroups[kPassGroups];
  int32_t savedPrintEnd = 0;
  int32_t savedPageEnd = 0;
  uint8_t* rowBuffer = nullptr;
  uint8_t* packBuffer = nullptr;
  uint8_t* blankLine = nullptr;
  // The furthest pass start of the page and the passes since it moved on: a
  // plan that stops advancing is ended instead of emitting passes forever.
  int32_t furthestStart = 0;
  int32_t stalledPasses = 0;
  size_t rowBufferBytes = 0;
  size_t packBufferBytes = 0;
  size_t blankLineBytes = 0;

  // The packed rows of the plane being laid out, kept from the packing
  // estimate so that the rows are packed once: offsets into packedRows per
  // row (-1: a row sent blank), valid for packedPlane until the next layout.
  uint8_t* packedRows = nullptr;
  size_t packedRowsBytes = 0;
  int32_t* packedOffsets = nullptr;
  int32_t* packedLengths = nullptr;
  int32_t packedRowCount = 0;
  int32_t packedPlane = -1;
  bool packedValid = false;
  FvBlock packedRowsBlock;
  FvBlock packedIndexBlock;

  // The pass being planned, and the blocks the pointers above point into.
  std::unique_ptr<PassList, PassListRelease> passList;
  FvBlock recordBlock;
  FvBlock lineDataBlock;
  FvBlock rowBufferBlock;
  FvBlock packBufferBlock;
  FvBlock blankLineBlock;
  FvBlock maskTableBlocks[kPassGroups][3];  // per group: maskTables, High, Low
};

// The position unit: resX, but at most 720 dots an inch.
inline int64_t PositionUnit(const FvParams& p) { return p.resX < 720 ? p.resX : 720; }

// The geometry of the group being printed; null when currentGroup names none.
inline const FvGeometry* CurrentGeometry(const FvState& state) {
  const int32_t g = state.page.currentGroup;
  return g >= 0 && g < kPassGroups ? &state.geometry[g] : nullptr;
}

// The state lives in a block of its own from FvAlloc.
struct FvStateRelease {
  void operator()(FvState* state) const;
};
using FvStatePtr = std::unique_ptr<FvState, FvStateRelease>;

// A fresh state with its defaults; null when the allocation fails.
FvStatePtr NewState();

}  // namespace weftrun

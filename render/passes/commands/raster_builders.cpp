#include "render/passes/commands/raster_builders.h"

#include "render/passes/commands/command_types.h"
#include "render/passes/commands/send_command.h"
#include "render/passes/state/fv_state.h"

namespace weftrun {
namespace {

// ESC ( r pairs and ESC r codes by plane index.
constexpr uint8_t kColourPairs[][2] = {{0x00, 0x00}, {0x00, 0x02}, {0x00, 0x01},
                                       {0x00, 0x04}, {0x01, 0x02}, {0x01, 0x01}};
constexpr uint8_t kColourCodes[] = {0x00, 0x02, 0x01, 0x04};

// Colour codes of the ESC i header, by colourCodeSet.
constexpr uint8_t kHeaderCodesSet0[] = {0x00, 0x02, 0x01, 0x04, 0x12, 0x11, 0x24};
// Names one plane more than set 0 and gives plane 6 a different code, 0x10 instead of 0x24.
constexpr uint8_t kHeaderCodesSet1[] = {0x00, 0x02, 0x01, 0x04, 0x12, 0x11, 0x10, 0x30};

constexpr int32_t kDotUnit = 3600;
constexpr uint32_t kMaxRowBytes = 65535;
constexpr int32_t kMaxDotRows = 255;

}  // namespace

int32_t EmitColourSelect(FvState& state, int32_t planeIndex) {
  if (state.features.extendedRaster) return FailPass(state);
  if (state.features.extendedColour) {
    if (planeIndex < 0 || planeIndex >= static_cast<int32_t>(sizeof kColourPairs / sizeof kColourPairs[0])) {
      return FailPass(state);
    }
    return SendCommand(state, kCmdColourPair, kColourPairs[planeIndex]);
  }
  // In the three-plane format plane 2 takes index 3, code 0x04, and index 0 is never used.
  int32_t codeIndex = state.params.colourFormat == kThreePlaneFormat ? planeIndex + 1 : planeIndex;
  int32_t planesNamed = state.params.colourFormat == kThreePlaneFormat ? 3 : 4;
  if (planeIndex < 0 || planeIndex >= planesNamed) return FailPass(state);
  return SendCommand(state, kCmdColourCode, &kColourCodes[codeIndex]);
}

int32_t EmitRasterHeaderDot(FvState& state, int32_t rowBytes, int32_t verticalStep, int32_t rowCount,
                            int32_t compression) {
  // Tested before the state, so too many rows leave the page state alone even when the raster form
  // is also wrong.
  if (rowCount > kMaxDotRows) return 0;
  const FvGeometry* geometry = CurrentGeometry(state);
  if (state.features.extendedRaster || !geometry || geometry->passesPerPosition <= 0 || state.params.resX == 0) {
    return FailPass(state);
  }
  uint32_t passes = static_cast<uint32_t>(geometry->passesPerPosition);
  // Multiplies in 64 bits because eight times a 32-bit byte count can overflow. 100 bytes in one
  // pass give 800 dots, sent low byte first as 20 03.
  uint64_t dots = static_cast<uint64_t>(static_cast<uint32_t>(rowBytes)) * 8u / passes;
  if (dots > kMaxRowBytes) return FailPass(state);
  // One pass at 720 dpi gives 3600 / 720 = 5, two passes give 10.
  uint32_t step = passes * kDotUnit / state.params.resX;
  const uint8_t params[6] = {static_cast<uint8_t>(compression), static_cast<uint8_t>(verticalStep),
                             static_cast<uint8_t>(step), static_cast<uint8_t>(rowCount),
                             static_cast<uint8_t>(dots), static_cast<uint8_t>(dots >> 8)};
  return SendCommand(state, kCmdRasterDot, params);
}

int32_t EmitRasterHeaderI(FvState& state, int32_t rowBytes, int32_t planeIndex, int32_t compression) {
  const FvGeometry* geometry = CurrentGeometry(state);
  if (!state.features.extendedRaster || !geometry || geometry->passesPerPosition <= 0) return FailPass(state);
  const uint8_t* codes = nullptr;
  int32_t codeCount = 0;
  // The set fixes both the codes and how many planes are valid, so table and count must change
  // together.
  if (state.features.colourCodeSet == 0) {
    codes = kHeaderCodesSet0;
    codeCount = sizeof kHeaderCodesSet0;
  } else if (state.features.colourCodeSet == 1) {
    codes = kHeaderCodesSet1;
    codeCount = sizeof kHeaderCodesSet1;
  } else {
    return FailPass(state);
  }
  if (planeIndex < 0 || planeIndex >= codeCount) return FailPass(state);
  // Division drops a remainder: 131071 bytes over two passes give 65535, which still fits the
  // 16-bit field.
  uint32_t bytes = static_cast<uint32_t>(rowBytes) / static_cast<uint32_t>(geometry->passesPerPosition);
  uint16_t rows = 0;
  for (int32_t r : geometry->rows) rows = static_cast<uint16_t>(rows + r);
  if (bytes > kMaxRowBytes || bytes == 0 || rows == 0) return FailPass(state);
  RasterHeaderParams header{codes[planeIndex], static_cast<uint8_t>(compression),
                            static_cast<uint8_t>(state.params.bitsPerDot), static_cast<uint16_t>(bytes), rows};
  return SendCommand(state, kCmdRasterI, &header);
}

int32_t EmitRasterHeader(FvState& state, int32_t rowBytes, int32_t verticalStep, int32_t rowCount,
                         int32_t planeIndex, int32_t compression) {
  // The extended form ignores verticalStep and rowCount; the dot form ignores planeIndex.
  if (state.features.extendedRaster) return EmitRasterHeaderI(state, rowBytes, planeIndex, compression);
  return EmitRasterHeaderDot(state, rowBytes, verticalStep, rowCount, compression);
}

int32_t EmitRasterData(FvState& state, const uint8_t* data, int32_t length) {
  // The sign is tested first because the cast would hide it. A length of 0 passes.
  if (length < 0 || static_cast<uint32_t>(length) > kMaxRowBytes) return FailPass(state);
  return SendBytes(state, kCmdRaw, data, length);
}

}  // namespace weftrun

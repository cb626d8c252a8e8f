// The second engine's tables as one block for the printer: curve rows, the
// dot tables of the eight output inks, an identity map, the threshold
// matrix and each ink's start in it, as tagged little-endian sections.
#pragma once

#include <cstdint>

#include "render/halftone/engine2/ht_engine2.h"

namespace dithra {

constexpr uint32_t kHtDataWorkBytes = 57416;
constexpr int32_t kHtDataInks = 8;

// The values of the sections before they are written.
struct HtData2Work {
  uint16_t curveRows[kGreyLevels][kHtDataInks];  // in the output ink order
  uint8_t inkSet;
  uint32_t valuesPerLevel;                       // V: 1 or 3
  uint16_t dotTables[kHtDataInks][kDotRows * 3];  // V values per level
  uint16_t matrixWidth, matrixHeight;
  uint8_t matrixFlag;
  uint16_t matrixByte24;
  uint16_t* cells;  // the copy of the w x h cells (buffer slot 6)
  uint16_t offsets[kHtDataInks][2];
  uint32_t dotSectionSize, matrixSectionSize, totalSize;
};
static_assert(sizeof(HtData2Work) <= kHtDataWorkBytes, "the work record fits its block");

uint32_t CheckHt2PlaneOrder(const HtEngine2& engine, uint32_t inkSet);
uint32_t AllocHtDataWork(HtEngine2& engine, HtData2Work** work);
uint32_t FillHtData2(HtData2Work& work, const HtEngine2& engine, int32_t inks);
uint32_t FillHtDataDotTables(HtData2Work& work, const HtEngine2& engine, int32_t inks);
uint32_t FillHtDataMatrixOffsets(HtData2Work& work, const HtEngine2& engine, int32_t inks);
// 0, or 512 when the block would pass 4 GiB.
uint32_t SizeHtData2(uint32_t* size, HtData2Work& work, int32_t inks);
uint32_t AllocHtDataOutput(HtEngine2& engine, uint8_t** block, uint32_t size);
uint32_t WriteHtData2(uint8_t* block, const HtData2Work& work, int32_t inks);

}  // namespace dithra

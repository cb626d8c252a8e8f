/*
 * Packs the loaded tables of the second engine into one block of tagged sections. Ht2GetHtData
 * drives it: it checks the ink order, allocates a work record, copies and reorders the engine's
 * values into it, computes the section sizes and then writes everything in one pass. The loader
 * must have finished, since curves, dot tables and matrix are read from the engine. The size
 * calculation and the writer describe the same layout and have to change together. The finished
 * block stays in its buffer slot, owned by the engine, and later calls return it again.
 */
#include "render/halftone/engine2/ht_data2.h"

#include "common/byte_reader.h"
#include "render/halftone/support/ink_tables.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint32_t kInkSet9 = 9;
constexpr uint32_t kCurveTag = 2;
// A 16-byte prefix plus 256 rows of eight 16-bit values: 16 + 4096.
constexpr uint32_t kCurveSize = 4112;
constexpr uint32_t kDotTag = 0x10001;
constexpr uint32_t kIdentityTag = 0x20001;
// The map takes 6 bytes of prefix and 256 entries, 262 in all, rounded up to a multiple of four.
constexpr uint32_t kIdentitySize = 264;
constexpr uint32_t kMatrixTag = 0x30001;
constexpr uint32_t kOffsetTag = 0x30003;
constexpr uint32_t kOffsetSize = 8;
// The engine's curve columns hold codes 2, 1, 0, 3, 5, 4, 11, 7; the block
// lists 1, 4, 2, 5, 3, 0, 7, 11: the column of each output ink.
constexpr int32_t kCurveColumns[kHtDataInks] = {1, 5, 0, 4, 3, 2, 7, 6};
// The slot of each output ink (codes 1, 2, 3, 0, 4, 5, 7, 11).
constexpr int32_t kOutputSlots[kHtDataInks] = {1, 2, 3, 0, 4, 5, 6, 7};

// Writes the 8-byte section header and returns the payload's start. The size stored counts the
// payload only.
uint8_t* Header(uint8_t* p, uint32_t tag, uint32_t size) {
  common::StoreU32LE(p, tag);
  common::StoreU32LE(p + 4, size);
  return p + 8;
}

}  // namespace

// The column and slot maps above are fixed, so they hold for one ink order only; each code is
// therefore compared in sequence. Limiting the count to eight also keeps later loops inside the
// work record's arrays.
uint32_t CheckHt2PlaneOrder(const HtEngine2& e, uint32_t inkSet) {
  if (inkSet >= static_cast<uint32_t>(kInkSetCount) || !e.inkCodes) return kBadArgument;
  const PlaneOrderRow& row = kPlaneOrderTable[inkSet];
  if (e.inkCount != row.count || row.count > kHtDataInks) return kBadArgument;
  for (uint32_t i = 0; i < row.count; ++i) {
    if (e.inkCodes[i] != row.codes[i]) return kBadArgument;
  }
  return kOk;
}

uint32_t AllocHtDataWork(HtEngine2& e, HtData2Work** work) {
  const ThresholdMatrix& m = e.tables.matrix;
  if (m.width < 1 || m.height < 1 || !m.cells) return kBadArgument;
  // What an earlier call left behind after a failure is made afresh.
  ReleaseHt2Slot(e, kHt2SlotHtDataWork);
  ReleaseHt2Slot(e, kHt2SlotHtDataMatrix);
  uint32_t code = AllocSizedBuffer(&e.slots[kHt2SlotHtDataWork], kHtDataWorkBytes, 1);
  if (code != kOk) return code;
  *work = static_cast<HtData2Work*>(e.slots[kHt2SlotHtDataWork].data);
  const uint64_t cells = static_cast<uint64_t>(m.width) * static_cast<uint64_t>(m.height);
  // Two bytes per cell, without room for the two wrap cells, which are not exported.
  code = AllocSizedBuffer(&e.slots[kHt2SlotHtDataMatrix], 2 * cells, 1);
  if (code != kOk) return code;
  (*work)->cells = static_cast<uint16_t*>(e.slots[kHt2SlotHtDataMatrix].data);
  return kOk;
}

uint32_t FillHtDataDotTables(HtData2Work& w, const HtEngine2& e, int32_t inks) {
  if (e.outBits == 1) {
    w.valuesPerLevel = 1;
  } else if (e.outBits == 2) {
    w.valuesPerLevel = 3;
  } else {
    return kBadArgument;
  }
  const bool calibrated = e.calibration.hasValues == 1;
  for (int32_t k = 0; k < inks; ++k) {
    const int32_t slot = kOutputSlots[k];
    // Only a slot the calibration rebuilt has a set 0; the others send their loaded set.
    const int32_t set = calibrated && e.tables.calibrated[slot] ? 0 : 1;
    // Takes the plain amounts per dot size from dotLevels, not the running sums the kernels use.
    const int32_t* table = e.tables.dotLevels[slot][set];
    uint16_t* out = w.dotTables[k];
    for (int32_t r = 0; r < kDotRows; ++r) {
      if (w.valuesPerLevel == 1) {
        // With one bit per pixel the only value sent is the large dot's, component 2, and the rows
        // are then packed without gaps.
        out[r] = static_cast<uint16_t>(table[3 * r + 2]);
      } else {
        for (int c = 0; c < 3; ++c) out[3 * r + c] = static_cast<uint16_t>(table[3 * r + c]);
      }
    }
  }
  return kOk;
}

uint32_t FillHtDataMatrixOffsets(HtData2Work& w, const HtEngine2& e, int32_t inks) {
  for (int32_t k = 0; k < inks; ++k) {
    // The cast keeps the low 16 bits, so a negative start retains its two's complement form: -1 is
    // written as 0xFFFF.
    w.offsets[k][0] = static_cast<uint16_t>(e.tables.matrix.offsets[k][0]);
    w.offsets[k][1] = static_cast<uint16_t>(e.tables.matrix.offsets[k][1]);
  }
  return kOk;
}

uint32_t FillHtData2(HtData2Work& w, const HtEngine2& e, int32_t inks) {
  w.inkSet = static_cast<uint8_t>(e.config.inkSet);
  for (int32_t g = 0; g < kGreyLevels; ++g) {
    // Output ink 1 has code 4, which the engine keeps in column 5, so its values come from 8 * g +
    // 5.
    for (int32_t k = 0; k < kHtDataInks; ++k) w.curveRows[g][k] = e.inkCurveTable[8 * g + kCurveColumns[k]];
  }
  uint32_t code = FillHtDataDotTables(w, e, inks);
  if (code != kOk) return code;
  const ThresholdMatrix& m = e.tables.matrix;
  w.matrixWidth = static_cast<uint16_t>(m.width);
  w.matrixHeight = static_cast<uint16_t>(m.height);
  w.matrixByte24 = static_cast<uint16_t>(m.headerByte);
  w.matrixFlag = m.headerByte != 0 ? 1 : 0;
  const uint64_t cells = static_cast<uint64_t>(m.width) * static_cast<uint64_t>(m.height);
  // The cells are copied as the loader arranged them, with each pair of rows interleaved, not row
  // by row.
  for (uint64_t i = 0; i < cells; ++i) w.cells[i] = m.cells[i];
  return FillHtDataMatrixOffsets(w, e, inks);
}

// Every section counts 8 bytes of header plus its payload, and the closing 8 are the empty end
// header. One value per level gives a dot payload of 1024 + 16 = 1040 bytes, three give 3088. For
// eight inks, one value and a 128 x 64 matrix the total is 29320.
uint32_t SizeHtData2(uint32_t* size, HtData2Work& w, int32_t inks) {
  const uint64_t dot = (1024ull * w.valuesPerLevel + 16 + 3) & ~uint64_t{3};
  const uint64_t matrix = (2ull * w.matrixWidth * w.matrixHeight + 16 + 3) & ~uint64_t{3};
  const uint64_t total =
      8 + kCurveSize + static_cast<uint64_t>(inks) * (8 + dot) + 8 + kIdentitySize + 8 + matrix + inks * 16ull + 8;
  // Tested in 64 bits before narrowing; as each section is smaller than the total, none of the
  // casts below can lose bits.
  if (total > 0xFFFFFFFFull) return kBadArgument;
  w.dotSectionSize = static_cast<uint32_t>(dot);
  w.matrixSectionSize = static_cast<uint32_t>(matrix);
  w.totalSize = static_cast<uint32_t>(total);
  *size = w.totalSize;
  return kOk;
}

uint32_t AllocHtDataOutput(HtEngine2& e, uint8_t** block, uint32_t size) {
  uint32_t code = AllocSizedBuffer(&e.slots[kHt2SlotHtData], size, 1);
  if (code != kOk) return code;
  *block = static_cast<uint8_t*>(e.slots[kHt2SlotHtData].data);
  return kOk;
}

// Does no bounds checks: the block must hold the totalSize that SizeHtData2 computed from this
// same record and ink count.
uint32_t WriteHtData2(uint8_t* block, const HtData2Work& w, int32_t inks) {
  uint8_t* p = Header(block, kCurveTag, kCurveSize);
  common::StoreU32LE(p, 1);
  p[4] = kHtDataInks;
  p[5] = w.inkSet;
  common::StoreU16LE(p + 6, kGreyLevels);
  for (int32_t g = 0; g < kGreyLevels; ++g) {
    for (int32_t k = 0; k < kHtDataInks; ++k) common::StoreU16LE(p + 16 + 2 * (8 * g + k), w.curveRows[g][k]);
  }
  p += kCurveSize;
  for (int32_t k = 0; k < inks; ++k) {
    p = Header(p, kDotTag + static_cast<uint32_t>(k), w.dotSectionSize);
    common::StoreU32LE(p, 1);
    p[4] = static_cast<uint8_t>(w.valuesPerLevel);
    p[5] = 2;
    common::StoreU16LE(p + 8, kDotTop);
    common::StoreU16LE(p + 10, kDotRows);
    for (uint32_t i = 0; i < kDotRows * w.valuesPerLevel; ++i) common::StoreU16LE(p + 16 + 2 * i, w.dotTables[k][i]);
    // Advances by the size stated in the header, not by the bytes written, so padding is skipped
    // and the next header lands where a reader expects it.
    p += w.dotSectionSize;
  }
  p = Header(p, kIdentityTag, kIdentitySize);
  common::StoreU32LE(p, 1);
  common::StoreU16LE(p + 4, kGreyLevels);
  for (int32_t i = 0; i < kGreyLevels; ++i) p[6 + i] = static_cast<uint8_t>(i);
  p += kIdentitySize;
  p = Header(p, kMatrixTag, w.matrixSectionSize);
  common::StoreU32LE(p, 1);
  common::StoreU16LE(p + 4, w.matrixWidth);
  common::StoreU16LE(p + 6, w.matrixHeight);
  p[8] = 1;
  p[9] = w.matrixFlag;
  common::StoreU16LE(p + 10, w.matrixByte24);
  const uint64_t cells = static_cast<uint64_t>(w.matrixWidth) * w.matrixHeight;
  for (uint64_t i = 0; i < cells; ++i) common::StoreU16LE(p + 16 + 2 * i, w.cells[i]);
  p += w.matrixSectionSize;
  for (int32_t k = 0; k < inks; ++k) {
    // The tags run on from the base by ink: eight inks take 0x30003 to 0x3000A.
    p = Header(p, kOffsetTag + static_cast<uint32_t>(k), kOffsetSize);
    common::StoreU32LE(p, 1);
    common::StoreU16LE(p + 4, w.offsets[k][0]);
    common::StoreU16LE(p + 6, w.offsets[k][1]);
    p += kOffsetSize;
  }
  // A header with tag 0 and size 0 ends the list, so a reader can stop without knowing the total.
  Header(p, 0, 0);
  return kOk;
}

const uint8_t* Ht2GetHtData(HtEngine2& e, uint32_t* outSize) {
  if (!outSize) return nullptr;
  *outSize = 0;
  // The tables do not change once loaded: a later call gets the same block.
  const SizedBuffer& done = e.slots[kHt2SlotHtData];
  if (done.block && done.data) {
    *outSize = static_cast<uint32_t>(done.size);
    return static_cast<const uint8_t*>(done.data);
  }
  // Must precede the fill steps, which use inkCount as a loop bound over arrays of eight.
  if (CheckHt2PlaneOrder(e, kInkSet9) != kOk) return nullptr;
  const int32_t inks = static_cast<int32_t>(e.inkCount);
  HtData2Work* work = nullptr;
  if (AllocHtDataWork(e, &work) != kOk) return nullptr;
  if (FillHtData2(*work, e, inks) != kOk) return nullptr;
  uint32_t size = 0;
  if (SizeHtData2(&size, *work, inks) != kOk) return nullptr;
  uint8_t* block = nullptr;
  if (AllocHtDataOutput(e, &block, size) != kOk) return nullptr;
  WriteHtData2(block, *work, inks);
  *outSize = size;
  return block;
}

}  // namespace dithra

/*
 * Builds and tears down the separation object, which is a group of separate memory blocks, each
 * with its handle stored beside its pointer. Creation allocates the object, its record and then
 * the side blocks, undoes everything if one fails, and leaves the object at stage 1 for the
 * loader. Both ways of releasing walk the same numbered steps, which free nested data before the
 * block that holds its handle. The object's own block goes last, because it holds the remaining
 * handles.
 */
#include "render/halftone/separation/lut_separation_object.h"

#include <cstring>
#include <initializer_list>

#include "render/halftone/support/memory.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// The constants are the sizes that get allocated, so a changed struct must change its constant
// too, or the fields would not fit the block.
static_assert(sizeof(LutSeparation) == kLutSeparationSize, "object size");
static_assert(sizeof(HtParamRecord) == kHtParamRecordSize, "record size");
static_assert(sizeof(ClutBlock) == kClutBlockSize, "auxiliary block size");
static_assert(sizeof(ExtraGrayTable) == kExtraGrayTableSize, "extra-gray table size");

// No constructor runs on the memory, so all zero bytes must be a valid starting state for T.
template <typename T>
uint32_t AllocateZeroed(uint64_t size, MemBlock* block, T** address) {
  void* a = nullptr;
  uint32_t code = HtMemAllocLocked(size, 1, block, &a);
  *address = static_cast<T*>(a);
  return code;
}

// Releases a block and clears its pointers: 0, 259 or 260.
template <typename T>
uint32_t Release(MemBlock* block, T** address) {
  // The handle and pointer are cleared even when this fails, so a second walk over the steps does
  // not release the same block twice.
  uint32_t code = HtMemRelease(*block);
  *block = nullptr;
  *address = nullptr;
  return code;
}

// Stops at the first failure and leaves the blocks already obtained for the caller to release.
uint32_t AllocateSideBlocks(LutSeparation& s) {
  HtParamRecord& r = *s.record;
  uint32_t code = AllocateZeroed(kCalibrationTableSize, &r.calibrationTableBlock, &r.calibrationTable);
  if (code == kOk) code = AllocateZeroed(kClutBlockSize, &s.clutA.block, &s.clutA.clut);
  if (code == kOk) code = AllocateZeroed(kClutBlockSize, &s.clutB.block, &s.clutB.clut);
  if (code == kOk) code = AllocateZeroed(kExtraGrayTableSize, &r.extraGrayBlock, &r.extraGray);
  return code;
}

// Later rules override earlier ones. With mode 0 and colourType 0, mode becomes 3 and kind 2 with
// code 4, then the last rule sets kind and code to 0 while mode stays 3.
void DeriveDocumentType(LutSeparation& s) {
  if (s.config.mode == 0) {
    s.config.mode = 3;
    s.sep.kind = 2;
  }
  s.docTypeCode = s.sep.kind == 2 ? 4 : static_cast<int16_t>(s.sep.kind);
  // Changes only the code; sep.kind keeps its value, unlike in the two rules that follow.
  if (s.sep.sepMode == 1) s.docTypeCode = 4;
  if (s.sep.sepMode == 4) {
    s.docTypeCode = 0;
    s.sep.kind = 0;
  }
  if (s.config.colourType == 0) {
    s.docTypeCode = 0;
    s.sep.kind = 0;
  }
}

// The release steps in their order. Each clears what it released.
constexpr int kReleaseSteps = 14;

// One step per call, so that the checked and unchecked walks share one order. A new case also
// needs a higher kReleaseSteps, or the walks never reach it.
uint32_t ReleaseStep(LutSeparation& s, CalibrationSteps* calibration, int step) {
  HtParamRecord* r = s.record;
  switch (step) {
    case 0:
      return r ? Release(&r->inkTableBlock, &r->inkTable) : kOk;
    case 1:
      return Release(&s.icc.gridCopyBlock, &s.icc.gridCopy);
    case 2:
      return Release(&s.icc.tableBlock, &s.icc.table);
    case 3:
      // Must precede step 4, which frees the table holding this handle.
      return r && r->extraGray ? Release(&r->extraGray->valuesBlock, &r->extraGray->values) : kOk;
    case 4:
      return r ? Release(&r->extraGrayBlock, &r->extraGray) : kOk;
    case 5:
      return r ? Release(&r->calibrationTableBlock, &r->calibrationTable) : kOk;
    case 6:
      return r ? Release(&r->headerBlobBlock, &r->headerBlob) : kOk;
    case 7:
      return r ? Release(&r->rankTableBlock, &r->rankTable) : kOk;
    case 8:
      // Comes after every step that reads the record. From then on s.record is null, and a
      // repeated walk skips those steps.
      return Release(&s.recordBlock, &s.record);
    case 9: {
      CalibrationChain* chain = s.calibrationChain;
      // Cleared before the call, so a failing end is not tried again by the second walk.
      s.calibrationChain = nullptr;
      return chain && calibration ? calibration->EndCalibrationChain(chain) : kOk;
    }
    case 10:
      // Frees the tables inside the auxiliary blocks; steps 12 and 13 free the blocks themselves.
      return FreeClutBlocks(s);
    case 11:
      return Release(&s.grayTableBlock, &s.grayTable);
    case 12:
      return Release(&s.clutA.block, &s.clutA.clut);
    case 13:
      return Release(&s.clutB.block, &s.clutB.clut);
    default:
      return kOk;
  }
}

void ReleaseAll(LutSeparation& s, CalibrationSteps* calibration) {
  for (int step = 0; step < kReleaseSteps; ++step) ReleaseStep(s, calibration, step);
  HtMemRelease(s.ownBlock);
}

}  // namespace

uint32_t CreateLutSeparation(const SepParams& sep, const HtConfig& config, int32_t* firstId, LutSeparation** out) {
  *firstId = 0;
  *out = nullptr;
  MemBlock block = nullptr;
  LutSeparation* s = nullptr;
  uint32_t code = AllocateZeroed(kLutSeparationSize, &block, &s);
  if (code != kOk) return code;
  s->ownBlock = block;
  code = AllocateZeroed(kHtParamRecordSize, &s->recordBlock, &s->record);
  if (code != kOk) {
    // Only the object's block exists so far, so no walk over the steps is needed.
    HtMemRelease(block);
    return code;
  }
  HtParamRecord& r = *s->record;
  r.recordBlock = s->recordBlock;
  // Zeroed memory would read as id 0, which is not the same as having no id.
  for (int i = 0; i < 3; ++i) r.dotTableIds[i] = kNoCodeId;
  // The colour table stage drops the extra-gray table for a profile when this is 0, so it starts
  // at 1.
  s->icc.iptg[2] = 1;
  code = AllocateSideBlocks(*s);
  if (code != kOk) {
    ReleaseAll(*s, nullptr);  // no calibration chain exists yet
    return code;
  }
  s->sep = sep;
  s->config = config;
  DeriveDocumentType(*s);
  s->stage = 1;
  *out = s;
  return kOk;
}

const HtParamRecord* GetLutParamRecord(const LutSeparation* s) { return s ? s->record : nullptr; }

// A new object, whose grid sizes are still 0, gives 1664 + 2 * 808 + 150312 + 296 = 153888, plus
// kCalibrationTableSize.
uint64_t LutSeparationSize(const LutSeparation* s) {
  if (!s) return 0;
  uint64_t size = kLutSeparationSize;
  if (s->clutA.clut) size += kClutBlockSize;
  if (s->clutB.clut) size += kClutBlockSize;
  if (const HtParamRecord* r = s->record) {
    size += kHtParamRecordSize + uint64_t{static_cast<uint32_t>(r->gridR)} * static_cast<uint32_t>(r->gridG) *
                                     static_cast<uint32_t>(r->gridB) * r->inkCount;
    if (r->extraGray) size += kExtraGrayTableSize + uint64_t{r->extraGray->count} * r->extraGray->channels;
    if (r->calibrationTable) size += kCalibrationTableSize;
  }
  return size;
}

uint32_t FreeClutBlocks(LutSeparation& s) {
  uint32_t result = kOk;
  for (ClutSlot* slot : {&s.clutA, &s.clutB}) {
    if (!slot->clut) continue;
    uint32_t code = Release(&slot->clut->tableBlock, &slot->clut->table);
    // Both slots are tried even if the first fails, and the first failure is the one returned.
    if (result == kOk) result = code;
  }
  return result;
}

uint32_t DestroyLutSeparation(LutSeparation* s, CalibrationSteps& calibration) {
  if (!s) return kOk;
  for (int step = 0; step < kReleaseSteps; ++step) {
    uint32_t code = ReleaseStep(*s, &calibration, step);
    if (code != kOk) {
      // Starts again at step 0, where finished steps find cleared pointers, and frees the object
      // too. The caller must therefore drop s even when a code is returned.
      ReleaseLutSeparation(s, calibration);
      return code;
    }
  }
  return HtMemRelease(s->ownBlock);
}

void ReleaseLutSeparation(LutSeparation* s, CalibrationSteps& calibration) {
  if (s) ReleaseAll(*s, &calibration);
}

}  // namespace dithra

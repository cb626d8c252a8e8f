// The kind-7 separation: one zero-filled block of fixed size holding the
// parsed resources, the ink-parameter record handed to the second engine,
// the tone settings and the tone ramp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/mode7/ht2_config.h"
#include "render/halftone/mode7/ic_data7.h"
#include "render/halftone/mode7/ink_param_record.h"
#include "render/halftone/mode7/param_items.h"
#include "render/halftone/mode7/selection_table7.h"
#include "render/halftone/mode7/tone_curve7.h"
#include "render/halftone/support/memory.h"
#include "render/halftone/support/records.h"

namespace dithra {

constexpr uint64_t kMode7SeparationSize = 74712;
constexpr int32_t kMode7Kind = 7;
constexpr int32_t kStageDone = -999;

// The separation's copy of the dot tables: per ink slot 512 rows of three values.
struct SepDotTables {
  int32_t tables[8][1536];
  int32_t dotWeights[3];
};

struct Mode7Separation {
  int32_t selectionVersion;
  int32_t mediaKey;
  int32_t docTypeKey;  // the separation kind, so 7
  int32_t subTypeKey;
  int32_t densityScale;
  int32_t cmmId, inkId, smbId, ozarDither;
  int32_t stage;  // 1 after creation, 2..5 while the chain runs, -999 when finished
  Mode7ParamRecord record;
  Ht2Config config;
  SelectionTable7 selection;
  IcData7State icData;
  SepDotTables dotTables;
  CwRecords cwRecords;
  ToneParams tone;
  double toneRamp[kRampSize];
  char inkSetText[16];
  char microText[16];
  const ParamList* paramList;  // lives only while the chain runs
  MemBlock block;
};
static_assert(sizeof(Mode7Separation) <= kMode7SeparationSize, "the separation's parts fit its block");

// 0 with *object and *firstCodeId = 0; 768 kind not 7; 512 no tone settings,
// a configuration the engine cannot serve, or settings out of range; 257,
// 258. A failure leaves nothing allocated and *object null.
uint32_t CreateMode7Separation(const SepParams& params, const HtConfig& config, int32_t* firstCodeId,
                               Mode7Separation** object);
const Mode7ParamRecord* Mode7ParamRecordOf(const Mode7Separation* s);
uint64_t Mode7SeparationSize();
// 0; the unlock's failure; 0xFFFFFFFF when the free fails.
uint32_t DestroyMode7Separation(Mode7Separation* s);

}  // namespace dithra

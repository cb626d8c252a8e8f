// The halftone library as the back end sees it: its records, the input line
// format, its entry-point types and ordinals are the library's own interface
// header, named here in the back end's namespace.
#pragma once

#include "render/backend/records/callback_convention.h"
#include "render/halftone/api/halftone_library_api.h"

namespace chromel {

using dithra::BandArgs;
using dithra::GetHtDataFn;
using dithra::HalftoneFn;
using dithra::HalftoneOutColorNumFn;
using dithra::HalftoneOutColorOrderFn;
using dithra::HalftonePageEndFn;
using dithra::HtConfig;
using dithra::InitParams;
using dithra::kHalftoneDutyEntryName;
using dithra::kHalftoneInterfaceVersion;
using dithra::kHalftoneOrdinalColorNum;
using dithra::kHalftoneOrdinalColorOrder;
using dithra::kHalftoneOrdinalEnd;
using dithra::kHalftoneOrdinalGetHtData;
using dithra::kHalftoneOrdinalHalftone;
using dithra::kHalftoneOrdinalInit;
using dithra::kHalftoneOrdinalPageEnd;
using dithra::kHalftoneOrdinalWorkSize;
using dithra::kInputChannelCount;
using dithra::kInputPixelBytes;
using dithra::kInputTagByte;
using dithra::kSepKindMode7;
using dithra::kToneParamCount;
using dithra::kUntaggedPixel;
using dithra::NvhtEndFn;
using dithra::NvhtInitFn;
using dithra::NvhtWorkSizeFn;
using dithra::ParamItem;
using dithra::ParamList;
using dithra::ParamListItems;
using dithra::SepParams;
using dithra::ToneParams;

}  // namespace chromel

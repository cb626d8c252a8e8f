/*
 * Gathers the job description, print-mode values and page into the one parameter record the page
 * stages are built from. Most fields are copied, while groups of flags that affect each other are
 * settled into single choices: image size, weave mode, dot kinds and gap filling. The head
 * position is worked out from margins and paper size when a geometry is given. Pointers such as
 * the geometry are passed on as they are, so their targets must outlive their use by the stage.
 */
#include "render/backend/stages/page_params_builder.h"

#include "render/backend/geometry/band_geometry.h"

namespace chromel {
namespace {

// Bits of the job's flag words as the page stages read them.
constexpr int kStageFlags2WideImage = 4;
// These constants index the flag arrays, which hold one element per flag; they are not masks or
// shift counts.
constexpr int kStageFlags2Mirror = 7;
constexpr int kStageFlags2ReverseLines = 8;
constexpr int kStageFlags2Area = 10;
constexpr int kStageFlags2AreaWithLeadIn = 16;
constexpr int kStageFlags2WeaveOne = 17;
constexpr int kStageFlags2WidenLines = 18;
constexpr int kStageFlags2WeaveTwo = 20;
constexpr int kStageFlags1DotKind = 4;
constexpr int kStageFlags1DotKindOne = 5;
constexpr int kStageFlags1DotKindTwo = 6;
constexpr int kStageFlags1NoToneGapFill = 9;

// The lead-in of the head, in lines, by the image's vertical resolution.
int32_t LeadInLines(int32_t imageResY) {
  // Each listed resolution gives 7 lines per 60, so 720 gives 720 * 7 / 60 = 84. Other resolutions
  // get no lead-in.
  switch (imageResY) {
    case 120: return 14;
    case 180: return 21;
    case 360: return 42;
    case 720: return 84;
    case 1440: return 168;
    default: return 0;
  }
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647, so an extreme margin cannot change
// sign.
int32_t Narrow(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

HeadPosition ComputeHeadPosition(const JobDesc& desc, const PrintModeValues& values, const BandGeometry& geometry) {
  HeadPosition head;
  const bool area = values.flags2[kStageFlags2Area] != 0;
  const bool areaWithLeadIn = values.flags2[kStageFlags2AreaWithLeadIn] != 0;
  const bool anyMargin = values.marginH1 != 0 || values.marginV1 != 0 || values.marginH2 != 0 || values.marginV2 != 0;
  // Without an area flag, or with all four margins 0, the default position is returned untouched.
  if (!(area || areaWithLeadIn) || !anyMargin) return head;

  // When both area flags are set, the one with lead-in wins.
  if (areaWithLeadIn) {
    const int64_t b = LeadInLines(desc.imageResY);
    // The terms are widened to 64 bits before subtracting. Without an area description, image
    // length 5000, paper length 4800 and resolution 720 give c = 5000 - 4800 - 84 = 116; with one,
    // the lead-in is not subtracted.
    const int64_t c = desc.areaDesc != nullptr ? -static_cast<int64_t>(desc.areaDesc->size2Y) - desc.paperLength
                                               : static_cast<int64_t>(desc.wideImageLength) - desc.paperLength - b;
    head.values[1] = Narrow(geometry.ScaleY(values.marginV1 + b));
    head.values[3] = Narrow(geometry.ScaleY(c + values.marginV2));
    head.code = 15;
  } else {
    // Without a lead-in the vertical margins play no part beyond the test above, and both vertical
    // values are fixed at -1.
    head.values[1] = -1;
    head.values[3] = -1;
    head.code = 3;
  }
  // Half of what the image exceeds the paper by: widths 2100 and 2000 give 50 for each side. It is
  // negative when the paper is wider, and an odd difference loses its half towards zero.
  const int64_t h = (static_cast<int64_t>(desc.wideImageWidth) - desc.paperWidth) / 2;
  head.values[0] = Narrow(geometry.ScaleX(values.marginH1 + h, false));
  head.values[2] = Narrow(geometry.ScaleX(values.marginH2 + h, false));
  return head;
}

PageStageParams BuildPageStageParams(const PageParamSources& job, const PageDesc& page) {
  // The description and the values are required and are dereferenced unchecked, whereas the
  // geometry may be null.
  const JobDesc& desc = *job.desc;
  const PrintModeValues& values = *job.values;
  PageStageParams params;

  params.colourType = desc.colourType;
  params.colourMode = desc.colourMode;
  const bool wide = values.flags2[kStageFlags2WideImage] != 0;
  // One flag switches both dimensions, so width and length always come from the same image
  // description.
  params.imageWidth = wide ? desc.wideImageWidth : desc.imageWidth;
  params.imageLength = wide ? desc.wideImageLength : desc.imageLength;
  params.mediaValue = values.mediaValue;
  params.flags1Bit0 = values.flags1[0];
  params.flags1Bit1 = values.flags1[1];
  params.mirror = values.flags2[kStageFlags2Mirror];
  params.reverseLines = values.flags2[kStageFlags2ReverseLines];
  params.subType = values.subType;
  // A -1 in subType, outBits or halftoneInkSet is kept here; ImageStage replaces it with 0, the
  // geometry's bits per dot or the colour mode.
  params.outBits = values.outBits;
  params.halftoneInkSet = values.halftoneInkSet;
  params.wideningCode = values.wideningCode;
  params.halftoneCase = values.halftoneCase;
  params.separationFlags = values.separationFlags;

  params.geometry = job.geometry;
  // This copy still shares the caller's tone array, which must stay alive until the stage's
  // constructor has copied it.
  params.page = page;
  params.halftone = job.halftone;
  params.pass = job.tagged ? nullptr : job.pass;
  params.files = job.files;

  const bool weaveOne = values.flags2[kStageFlags2WeaveOne] != 0;
  const bool weaveTwo = values.flags2[kStageFlags2WeaveTwo] != 0;
  // The two weave flags cancel each other: both set gives 0, as does neither, and a tagged job has
  // no weave at all.
  params.weaveMode = job.tagged ? 0 : (weaveOne && !weaveTwo) ? 1 : (weaveTwo && !weaveOne) ? 2 : 0;
  params.widenLines = values.flags2[kStageFlags2WidenLines];
  params.densityPresent = job.density.present;
  params.density = job.density.value;
  if (job.geometry != nullptr) params.head = ComputeHeadPosition(desc, values, *job.geometry);

  // Bit 1 of the separation flags is also what ImageStage requires for a second separation, so a
  // nonzero second dot kind is given only when that bit is set. If both kind flags are set, kind 1
  // wins.
  if (values.flags1[kStageFlags1DotKind] != 0 && (values.separationFlags & 0x2) != 0) {
    params.dotKind[0] = 0;
    params.dotKind[1] = values.flags1[kStageFlags1DotKindOne] ? 1 : values.flags1[kStageFlags1DotKindTwo] ? 2 : 0;
  } else {
    params.dotKind[0] = 1;
    params.dotKind[1] = 0;
  }

  // The tone settings: a count, then nine values.
  const int32_t* tone = page.toneSettings;
  // Must follow the dot kinds. Kind 2 forces gap filling whatever the tone settings or the flag
  // against it say; otherwise the last of the nine tone values decides, read without looking at
  // the count.
  if (params.dotKind[1] == 2) {
    params.gapFill = 1;
  } else if (tone != nullptr && tone[9] != 0 && values.flags1[kStageFlags1NoToneGapFill] == 0) {
    params.gapFill = 1;
  } else {
    params.gapFill = 0;
  }

  params.resourceModuleName = job.resourceModuleName;
  params.taggedOriginX = job.taggedOriginX;
  params.taggedOriginY = job.taggedOriginY;
  params.extHook = job.extHook;
  params.extHandle = job.extHandle;
  params.resourceModule = job.resourceModule;
  // A -1 in this word or in the mode option also passes through and gets its default when the
  // configuration is built.
  params.caseTwoWord40 = values.caseTwoWord40;
  params.modeOption = values.modeOption;
  params.output = job.output;
  params.taggedSet = job.taggedSet;
  params.jpeg = job.jpeg;
  params.imageResX = desc.imageResX;
  params.imageResY = desc.imageResY;
  params.outputResX = desc.outputResX;
  params.outputResY = desc.outputResY;
  return params;
}

}  // namespace chromel

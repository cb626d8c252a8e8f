// The page-stage parameters the job has built at each page start from the
// settings and the page description: what a page stage copies when it is
// built, and what decides whether it may serve the next page too
// (AcceptPage). The pointers name parts of the job.
#pragma once

#include <cstdint>

#include "render/backend/records/page_records.h"

namespace chromel {

class BandGeometry;
class OutputBuffer;
class HalftoneLibrary;
class PassLines;
class StageFilesFactory;
class TaggedCommandSet;
class JpegBandWriter;

struct HeadPosition {
  int32_t values[4] = {-1, -1, -1, -1};
  int32_t code = 0;  // 0, 3 or 15
};

struct PageStageParams {
  // Whether blank stretches of the page go through the halftone library as
  // white lines and the page is completed to its end.
  bool GapFill() const { return gapFill != 0; }

  int32_t colourType = 0;
  int32_t colourMode = 0;
  int32_t imageWidth = 0;   // image dots; the wide pair when flags2 bit 4 is set
  int32_t imageLength = 0;
  int32_t mediaValue = -1;  // value 10000: the media, the separations' media code
  int32_t flags1Bit0 = 0;
  int32_t flags1Bit1 = 0;
  int32_t mirror = 0;        // flags2 bit 7
  int32_t reverseLines = 0;  // flags2 bit 8
  int32_t subType = -1;          // value 11014: the separations' sub-type (0 when -1)
  int32_t outBits = -1;          // value 11015: bits per output dot (bitsPerDot when -1)
  int32_t halftoneInkSet = -1;   // value 11016: the halftone ink set (colourMode when -1)
  int32_t wideningCode = 0xFFFF;  // value 12000: the widening code (colour jobs)
  int32_t halftoneCase = 0xFFFF;  // value 12001: which of the configuration's cases applies
  // Values 12002 x 256 + 12003: bit 0 the even-first-column rule, bit 1 a
  // second separation.
  int32_t separationFlags = 0xFFFF;

  const BandGeometry* geometry = nullptr;
  PageDesc page{};  // up-converted; its pointers are the caller's, valid during the page start only
  HalftoneLibrary* halftone = nullptr;
  PassLines* pass = nullptr;  // null on the tagged path
  const StageFilesFactory* files = nullptr;

  int32_t weaveMode = 0;  // also the correction strength
  int32_t widenLines = 0;  // flags2 bit 18
  int32_t densityPresent = 0;
  int32_t density = 0;
  HeadPosition head;
  int32_t dotKind[2] = {1, 0};
  int32_t gapFill = 0;

  const char* resourceModuleName = nullptr;  // the first resource module's file name
  int32_t taggedOriginX = 0;
  int32_t taggedOriginY = 0;
  uint64_t extHook = 0;    // the extension's ordinal 503 entry; 0 without extension
  uint64_t extHandle = 0;  // the extension's module handle
  const void* resourceModule = nullptr;  // the first resource module's handle

  int32_t caseTwoWord40 = -1;  // value 11029: the configuration's word 40 in case 2
  int32_t modeOption = -1;     // value 11030: the halftone mode's option
  OutputBuffer* output = nullptr;
  TaggedCommandSet* taggedSet = nullptr;
  JpegBandWriter* jpeg = nullptr;

  int32_t imageResX = 0;
  int32_t imageResY = 0;
  int32_t outputResX = 0;
  int32_t outputResY = 0;
};

}  // namespace chromel

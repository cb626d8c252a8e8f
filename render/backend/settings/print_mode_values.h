// The print-mode values of a job, as the start ids of the selection
// resources give them. Value n is the value of item n of the start id's
// list. The command writers copy this block whole.
#pragma once

#include <cstdint>

namespace chromel {

struct ListEntry {
  int16_t type;
  int16_t value;
};

constexpr int kListEntries = 16;
constexpr int kParameterBlockBytes = 100;

struct PrintModeValues {
  int32_t inkSet = 0;
  int32_t one = 1;  // selection key 50

  // The job's flag words split into booleans (flags2 bits 28 to 30 stay 0).
  int32_t flags1[11] = {};
  int32_t flags2[32] = {};
  int32_t is279 = 0;
  int32_t modeWord1Bit11 = 0;
  int32_t modeFlag60 = 0;  // flags1 bit 0 and value 11001 == 0: the pass mode

  // Start id 20000.
  int32_t mediaValue = -1;  // value 10000: the media
  int32_t value10001 = -1;
  int16_t value10003 = -1;
  int16_t value10004 = -1;
  int32_t value10005Set = 0;
  int32_t value10002 = -1;

  // Start id 20050.
  int32_t resolutionCode = -1;  // value 10100
  int32_t value10101 = -1;
  int32_t value10102 = -1;

  // Start ids 20500, 20520, 20540.
  int16_t value11000 = -1;
  int16_t value11001 = -1;
  uint16_t modeWord1 = 0xFFFF;  // value 11002 x 256 + value 11003
  uint16_t modeWord2 = 0xFFFF;  // value 11004 x 256 + value 11005
  int32_t modeWord3 = -1;       // values 11006 to 11009, one byte each
  // The page's top and bottom margins (values 11010, 11011), and those of a
  // job whose area applies from flags2 bit 16 (values 11012, 11013).
  int16_t topMargin = -1;
  int16_t bottomMargin = -1;
  int16_t areaTopMargin = -1;
  int16_t areaBottomMargin = -1;
  int16_t subType = -1;         // value 11014: the separations' sub-type
  int16_t outBits = -1;         // value 11015: bits per output dot
  int16_t halftoneInkSet = -1;  // value 11016: the halftone ink set
  int16_t colourSelect = -1;  // from value 11017
  int16_t value11018 = -1;    // kept for selection key 11018
  int32_t value11018Set = 0;
  int16_t value11019 = -1;
  int16_t value11020 = -1;
  int16_t value11021 = -1;
  int32_t value11022Set = 0;
  int16_t value11025 = -1;
  // Value 11026: above 1, the long unit command's horizontal base is
  // outputResX times this.
  int16_t horizontalBaseFactor = -1;
  int16_t escParenIFirst = -1;   // value 11027: ESC ( i's first parameter
  int16_t escParenISecond = -1;  // value 11028: ESC ( i's second, the tagged QLTY W
  int16_t caseTwoWord40 = -1;    // value 11029: the halftone configuration's word 40 in case 2
  int16_t modeOption = -1;       // value 11030: the halftone mode's option
  int16_t printModeInkSet = -1;  // value 11031: the ink set, when value 11016 is given too

  // Start id 21000.
  uint16_t wideningCode = 0xFFFF;  // value 12000: the halftone widening code
  uint16_t halftoneCase = 0xFFFF;  // value 12001: the halftone configuration's case
  uint16_t separationFlags = 0xFFFF;  // values 12002 x 256 + 12003: the separations' flags
  int32_t marginH1 = 0;  // from value 12006, image dots
  int32_t marginV1 = 0;  // from value 12004
  int32_t marginH2 = 0;  // from value 12007
  int32_t marginV2 = 0;  // from value 12005
  int32_t blockMode = -1;    // value 12600
  int32_t blockOption = -1;  // value 12602
  uint16_t blockLength = 0xFFFF;  // value 12601
  int32_t snCount = 0;
  ListEntry sn[kListEntries];
  int32_t drCount = 0;
  ListEntry dr[kListEntries];
  int32_t usCount = 0;
  ListEntry us[kListEntries];
  // Values 12240 and 12241: the PP command's media pair, when the print
  // mode gives one.
  int16_t mediaPairId = -1;
  int16_t mediaPairVariant = -1;
  int32_t value12210and12211 = -1;  // value 12210 x 256 + value 12211
  int32_t optionByteCount = 0;      // value 12220
  uint8_t optionBytes[8];           // values 12221 to 12228
  uint16_t value12102 = 0xFFFF;
  int32_t leadInLength = 0;  // from value 12100, output lines
  int32_t lineFeedSteps = -1;  // value 12101: the page end's feed, in 1/180-inch steps
  int32_t value12103 = -1;

  // Start ids 25000 to 25060.
  int32_t value20000 = -1;
  int32_t value20001 = -1;
  int32_t value20002 = -1;
  int32_t value20003 = -1;

  int32_t blockHalf = 0;
  int32_t passSelector = 0;
  int32_t blockCount = -1;

  // The SN parameter blocks of start id 26000.
  uint8_t mainBlock[kParameterBlockBytes];
  uint8_t alternateBlocks[2][kParameterBlockBytes];

  // Start id 27000.
  uint8_t value24000 = 0;
  uint16_t value24001 = 0;
  uint16_t value24002 = 0;
  uint8_t value24003 = 0;
  // Start id 27500.
  uint8_t value24100 = 0;
  uint8_t value24101 = 0;
  uint16_t value24102 = 0;
  uint16_t value24103 = 0;
  uint8_t value24104 = 0;
  uint8_t value24105 = 0;

  PrintModeValues();
};

}  // namespace chromel

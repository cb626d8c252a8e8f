// The job records that the outside graphics module passes to InitJob and
// ResetJob. They are a binary interface of the 64-bit back end: the caller
// fills them, so every offset and size below is part of the contract and is
// pinned by a static_assert. Pointers are 8 bytes, integers little-endian.
//
// Versioned records are read through record_upgrade.h, which copies only the
// fields the caller's version carries into a local copy of the newest version.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/backend/records/callback_convention.h"

static_assert(sizeof(void*) == 8, "the caller's records are laid out for the 64-bit back end");

namespace chromel {

// The caller's write callback: every byte the back end produces leaves
// through it. A result of 0 is a write failure.
using JobWriteProc = int32_t(CHROMEL_WINAPI*)(void* context, const void* bytes, uint32_t length);

// Optional bytes appended to the job-start commands.
struct RawCommandBlock {
  const uint8_t* bytes;  // 0
  int32_t length;        // 8
  int32_t pad12;
};
static_assert(offsetof(RawCommandBlock, bytes) == 0);
static_assert(offsetof(RawCommandBlock, length) == 8);
static_assert(sizeof(RawCommandBlock) == 16);

struct JobAdjustDesc {
  uint16_t version;  // 0: only 1 is used
  int16_t mode;      // 2: 1, 2 or 3
  int32_t first;     // 4
  int32_t second;    // 8
};
static_assert(offsetof(JobAdjustDesc, version) == 0);
static_assert(offsetof(JobAdjustDesc, mode) == 2);
static_assert(offsetof(JobAdjustDesc, first) == 4);
static_assert(offsetof(JobAdjustDesc, second) == 8);
static_assert(sizeof(JobAdjustDesc) == 12);

struct PassTableDesc {
  int32_t version;       // 0: must be 1
  int32_t pad4;
  const uint8_t* table;  // 8: first byte 0 (no table) or 1 (a table follows)
};
static_assert(offsetof(PassTableDesc, version) == 0);
static_assert(offsetof(PassTableDesc, table) == 8);
static_assert(sizeof(PassTableDesc) == 16);

// Read only; used when flags2 bit 10 or 16 is set.
struct JobAreaDesc {
  int32_t unused0;
  int32_t sizeX;    // 4
  int32_t sizeY;    // 8
  int32_t size2X;   // 12
  int32_t size2Y;   // 16
  int32_t originX;  // 20
  int32_t originY;  // 24
};
static_assert(offsetof(JobAreaDesc, sizeX) == 4);
static_assert(offsetof(JobAreaDesc, sizeY) == 8);
static_assert(offsetof(JobAreaDesc, size2X) == 12);
static_assert(offsetof(JobAreaDesc, size2Y) == 16);
static_assert(offsetof(JobAreaDesc, originX) == 20);
static_assert(offsetof(JobAreaDesc, originY) == 24);
static_assert(sizeof(JobAreaDesc) == 28);

// Names the optional extension module; both names must be non-null.
struct JobExtDesc {
  uint8_t unused0[8];
  const char* moduleName;    // 8
  const char* dataFileName;  // 16
};
static_assert(offsetof(JobExtDesc, moduleName) == 8);
static_assert(offsetof(JobExtDesc, dataFileName) == 16);
static_assert(sizeof(JobExtDesc) == 24);

// Versions 1 to 3; the presence word says which values are valid.
struct JobOptDesc {
  uint16_t version;   // 0
  uint16_t pad2;
  uint32_t presence;  // 4
  int32_t density;    // 8: bit 0
  uint16_t value1;    // 12
  uint16_t value2;    // 14
  uint16_t value3;    // 16
  uint16_t value4;    // 18
  int32_t value5;     // 20: selection key 14
  uint16_t value6;    // 24
  uint16_t value7;    // 26: since 2, selection key 53
  uint16_t value8;    // 28: since 2, selection key 54
  uint16_t value9;    // 30: since 2
  uint16_t value10;   // 32: since 3
  uint16_t pad34;
};
static_assert(offsetof(JobOptDesc, version) == 0);
static_assert(offsetof(JobOptDesc, presence) == 4);
static_assert(offsetof(JobOptDesc, density) == 8);
static_assert(offsetof(JobOptDesc, value1) == 12);
static_assert(offsetof(JobOptDesc, value2) == 14);
static_assert(offsetof(JobOptDesc, value3) == 16);
static_assert(offsetof(JobOptDesc, value4) == 18);
static_assert(offsetof(JobOptDesc, value5) == 20);
static_assert(offsetof(JobOptDesc, value6) == 24);
static_assert(offsetof(JobOptDesc, value7) == 26);
static_assert(offsetof(JobOptDesc, value8) == 28);
static_assert(offsetof(JobOptDesc, value9) == 30);
static_assert(offsetof(JobOptDesc, value10) == 32);
static_assert(sizeof(JobOptDesc) == 36);

// Versions 1 to 4: caller-supplied selection keys and the data of several
// job-start commands.
struct JobKeyDesc {
  uint16_t version;            // 0
  uint8_t pad2[6];
  const uint8_t* keyBytes;     // 8: up to 7 bytes, selection keys 15 to 21
  int32_t keyCount;            // 16: 1 to 7 (other counts give no keys)
  int32_t pad20;
  const uint8_t* text1;        // 24
  int32_t text1Length;         // 32: -2 means absent
  int32_t pad36;
  const uint8_t* text2;        // 40
  int32_t text2Length;         // 48: -2 means absent
  int32_t pad52;
  const uint8_t* text3;        // 56: since 2
  int32_t text3Length;         // 64
  int32_t text3Param1;         // 68: -1 when the record is older than version 2
  int32_t text3Param2;         // 72
  int32_t pad76;
  const uint8_t* ident1;       // 80: since 3
  int32_t ident1Length;        // 88
  int32_t pad92;
  const uint8_t* ident2;       // 96
  int32_t ident2Length;        // 104
  int32_t pad108;
  const uint8_t* ident3;       // 112: since 4
  int32_t ident3Length;        // 120
  int32_t pad124;
};
static_assert(offsetof(JobKeyDesc, version) == 0);
static_assert(offsetof(JobKeyDesc, keyBytes) == 8);
static_assert(offsetof(JobKeyDesc, keyCount) == 16);
static_assert(offsetof(JobKeyDesc, text1) == 24);
static_assert(offsetof(JobKeyDesc, text1Length) == 32);
static_assert(offsetof(JobKeyDesc, text2) == 40);
static_assert(offsetof(JobKeyDesc, text2Length) == 48);
static_assert(offsetof(JobKeyDesc, text3) == 56);
static_assert(offsetof(JobKeyDesc, text3Length) == 64);
static_assert(offsetof(JobKeyDesc, text3Param1) == 68);
static_assert(offsetof(JobKeyDesc, text3Param2) == 72);
static_assert(offsetof(JobKeyDesc, ident1) == 80);
static_assert(offsetof(JobKeyDesc, ident1Length) == 88);
static_assert(offsetof(JobKeyDesc, ident2) == 96);
static_assert(offsetof(JobKeyDesc, ident2Length) == 104);
static_assert(offsetof(JobKeyDesc, ident3) == 112);
static_assert(offsetof(JobKeyDesc, ident3Length) == 120);
static_assert(sizeof(JobKeyDesc) == 128);

// Versions 1 to 11. flags1 bit 8 enables the extension module, bit 11
// selects the tagged-command path; flags2 bit 31 must be set, bit 0 is
// continuous-page mode, bit 1 packet framing of the output.
struct JobDesc {
  uint16_t version;                      // 0
  uint16_t pad2;
  int32_t colourType;                    // 4
  int32_t colourMode;                    // 8: selection key 10
  int32_t imageResX;                     // 12
  int32_t imageResY;                     // 16
  int32_t outputResX;                    // 20: selection key 3
  int32_t outputResY;                    // 24: selection key 4
  int32_t paperWidth;                    // 28
  int32_t paperLength;                   // 32
  int32_t imageWidth;                    // 36
  int32_t imageLength;                   // 40
  int32_t wideImageWidth;                // 44
  int32_t wideImageLength;               // 48
  int32_t originX;                       // 52
  int32_t originY;                       // 56
  int32_t mediaCode;                     // 60: selection key 1
  int32_t bitsPerDot;                    // 64: selection key 6
  int32_t copies;                        // 68
  uint32_t flags1;                       // 72
  uint32_t flags2;                       // 76
  int32_t reserved80;                    // 80: not read
  int32_t mediaType;                     // 84: selection key 5
  int32_t paperSize;                     // 88: selection key 2
  int16_t passOption;                    // 92
  uint16_t pad94;
  const RawCommandBlock* rawCommands;    // 96: since 2
  int32_t key11;                         // 104: since 3 (versions 1, 2: colourMode)
  int32_t pad108;
  const JobAdjustDesc* adjustDesc;       // 112: since 3
  int32_t key12;                         // 120: since 4
  int32_t pad124;
  const void* feedTable;                 // 128: since 4
  const JobOptDesc* optDesc;             // 136: since 4
  const JobKeyDesc* keyDesc;             // 144: since 4
  const JobAreaDesc* areaDesc;           // 152: since 5
  int32_t option160;                     // 160: since 6
  int32_t pad164;
  const PassTableDesc* passTableDesc;    // 168: since 7
  int32_t reserved176;                   // 176: since 7, not read
  int32_t pad180;
  const char* jobName;                   // 184: since 8, at most 259 characters
  const JobExtDesc* extDesc;             // 192: since 9
  uint8_t reserved200[8];                // 200: since 10, not read
  uint8_t reserved208[8];                // 208: since 11, not read
  uint8_t reserved216[8];                // 216: since 11, not read
};
static_assert(offsetof(JobDesc, version) == 0);
static_assert(offsetof(JobDesc, colourType) == 4);
static_assert(offsetof(JobDesc, colourMode) == 8);
static_assert(offsetof(JobDesc, imageResX) == 12);
static_assert(offsetof(JobDesc, imageResY) == 16);
static_assert(offsetof(JobDesc, outputResX) == 20);
static_assert(offsetof(JobDesc, outputResY) == 24);
static_assert(offsetof(JobDesc, paperWidth) == 28);
static_assert(offsetof(JobDesc, paperLength) == 32);
static_assert(offsetof(JobDesc, imageWidth) == 36);
static_assert(offsetof(JobDesc, imageLength) == 40);
static_assert(offsetof(JobDesc, wideImageWidth) == 44);
static_assert(offsetof(JobDesc, wideImageLength) == 48);
static_assert(offsetof(JobDesc, originX) == 52);
static_assert(offsetof(JobDesc, originY) == 56);
static_assert(offsetof(JobDesc, mediaCode) == 60);
static_assert(offsetof(JobDesc, bitsPerDot) == 64);
static_assert(offsetof(JobDesc, copies) == 68);
static_assert(offsetof(JobDesc, flags1) == 72);
static_assert(offsetof(JobDesc, flags2) == 76);
static_assert(offsetof(JobDesc, reserved80) == 80);
static_assert(offsetof(JobDesc, mediaType) == 84);
static_assert(offsetof(JobDesc, paperSize) == 88);
static_assert(offsetof(JobDesc, passOption) == 92);
static_assert(offsetof(JobDesc, rawCommands) == 96);
static_assert(offsetof(JobDesc, key11) == 104);
static_assert(offsetof(JobDesc, adjustDesc) == 112);
static_assert(offsetof(JobDesc, key12) == 120);
static_assert(offsetof(JobDesc, feedTable) == 128);
static_assert(offsetof(JobDesc, optDesc) == 136);
static_assert(offsetof(JobDesc, keyDesc) == 144);
static_assert(offsetof(JobDesc, areaDesc) == 152);
static_assert(offsetof(JobDesc, option160) == 160);
static_assert(offsetof(JobDesc, passTableDesc) == 168);
static_assert(offsetof(JobDesc, reserved176) == 176);
static_assert(offsetof(JobDesc, jobName) == 184);
static_assert(offsetof(JobDesc, extDesc) == 192);
static_assert(offsetof(JobDesc, reserved200) == 200);
static_assert(offsetof(JobDesc, reserved208) == 208);
static_assert(offsetof(JobDesc, reserved216) == 216);
static_assert(sizeof(JobDesc) == 224);

// Flag bits of JobDesc that the job and its parts read.
// With value 11001 at 0, bit 0 selects the pass library's mode 0x60,
// else 0x50; bit 1 the odd one of each (0x61, 0x51).
constexpr uint32_t kFlags1PassMode = 1u << 0;
constexpr uint32_t kFlags1OddPassMode = 1u << 1;
// ESC U 0 instead of 1 (unless the print mode decides); the extension's data
// record carries its complement.
constexpr uint32_t kFlags1EscUZero = 1u << 2;
// Colour jobs read the selection chain of start id 20540 and keep two block
// halves; the pass library gets flag 0x10000.
constexpr uint32_t kFlags1SecondColourChain = 1u << 7;
constexpr uint32_t kFlags1Extension = 1u << 8;
constexpr uint32_t kFlags1Tagged = 1u << 11;
constexpr uint32_t kFlags2Continuous = 1u << 0;
constexpr uint32_t kFlags2Framing = 1u << 1;
constexpr uint32_t kFlags2WideImage = 1u << 4;
constexpr uint32_t kFlags2Mirror = 1u << 7;
constexpr uint32_t kFlags2ReverseLines = 1u << 8;
// A page end feeds blank pages to their full length and keeps the trailing
// blank lines apart.
constexpr uint32_t kFlags2WholeBlankPage = 1u << 9;
constexpr uint32_t kFlags2AreaOrigin10 = 1u << 10;
// The final close of a continuous job flushes no lines.
constexpr uint32_t kFlags2NoFinalLines = 1u << 11;
constexpr uint32_t kFlags2AreaOrigin16 = 1u << 16;
// Widened lines; pages of intent 10 and 11 are refused.
constexpr uint32_t kFlags2WidenLines = 1u << 18;
// The page length goes out as in continuous mode (ESC ( c, EX 2); the pass
// library gets flag 0x4000.
constexpr uint32_t kFlags2PageLengthFeed = 1u << 26;

// The environment of a job (no version): the files it loads and where its
// bytes go.
struct JobEnv {
  const char* halftoneLibrary;             // 0
  const char* passLibrary;                 // 8
  const char* const* resourceModules;      // 16: array of file names
  int32_t resourceModuleCount;             // 24
  int32_t pad28;
  JobWriteProc writeProc;                  // 32
  void* writeContext;                      // 40
};
static_assert(offsetof(JobEnv, halftoneLibrary) == 0);
static_assert(offsetof(JobEnv, passLibrary) == 8);
static_assert(offsetof(JobEnv, resourceModules) == 16);
static_assert(offsetof(JobEnv, resourceModuleCount) == 24);
static_assert(offsetof(JobEnv, writeProc) == 32);
static_assert(offsetof(JobEnv, writeContext) == 40);
static_assert(sizeof(JobEnv) == 48);

}  // namespace chromel

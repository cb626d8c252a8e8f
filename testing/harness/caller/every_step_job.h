// The job of the every-step print-mode profile (fixtures::AddEveryStepProfile)
// as its caller hands it over, and the remote-mode block of its job start
// worked out by hand from the command tables. Both command writers send the
// same block, so the goldens of both paths share it.
//
// The job: 360 dpi images of 700 x 900 (wide length 950, originY 10) printed
// at 720 x 720 dpi, medium 1, 2-bit dots, colour mode 1, paper 800 x 1000,
// paperSize 8, 2 copies, option160 1; flags1 bit 2; flags2 bits 1, 2, 4, 5,
// 6, 9, 12, 13, 16, 27 and 31; the key texts "U1", "S2", "H3" (parameters 5
// and 0x01020304), the identification texts "I1", "I2", "I3" and the raw
// commands "RAW". The clock stands at 2009-03-05 14:07:09.
#pragma once

#include <cstdint>

#include "common/platform/clock.h"
#include "render/backend/records/job_records.h"
#include "testing/harness/caller/record_image.h"

namespace caller {

// The records must outlive the job start that reads them.
struct EveryStepJob {
  static constexpr uint8_t kText1[] = {'U', '1'};
  static constexpr uint8_t kText2[] = {'S', '2'};
  static constexpr uint8_t kText3[] = {'H', '3'};
  static constexpr uint8_t kIdent1[] = {'I', '1'};
  static constexpr uint8_t kIdent2[] = {'I', '2'};
  static constexpr uint8_t kIdent3[] = {'I', '3'};
  static constexpr uint8_t kRaw[] = {'R', 'A', 'W'};

  chromel::JobKeyDesc key{};
  chromel::RawCommandBlock raw{kRaw, 3, 0};
  chromel::JobDesc desc = HalfResolutionJobDesc(700, 900);

  // `flags1` adds the caller's path bit (bit 11 for the tagged path).
  explicit EveryStepJob(uint32_t flags1 = 0) {
    key.version = 4;
    key.text1 = kText1;
    key.text1Length = 2;
    key.text2 = kText2;
    key.text2Length = 2;
    key.text3 = kText3;
    key.text3Length = 2;
    key.text3Param1 = 5;
    key.text3Param2 = 0x01020304;
    key.ident1 = kIdent1;
    key.ident1Length = 2;
    key.ident2 = kIdent2;
    key.ident2Length = 2;
    key.ident3 = kIdent3;
    key.ident3Length = 2;
    desc.keyDesc = &key;
    desc.rawCommands = &raw;
    desc.wideImageWidth = 700;
    desc.wideImageLength = 950;
    desc.originY = 10;
    desc.mediaCode = 1;
    desc.flags1 = flags1 | (1u << 2);
    for (int bit : {1, 2, 4, 5, 6, 9, 12, 13, 16, 27}) desc.flags2 |= 1u << bit;
    desc.copies = 2;
    desc.paperSize = 8;
    desc.option160 = 1;
  }

  static common::FixedClock Clock() {
    common::FixedClock clock;
    clock.time.year = 2009;
    clock.time.month = 3;
    clock.time.day = 5;
    clock.time.hour = 14;
    clock.time.minute = 7;
    clock.time.second = 9;
    return clock;
  }
};

// What opens both writers' job start after the 16384 bytes 0x11 (mode word
// 1 bit 15 with mode word 3 bit 1): the exit from packet mode (mode word 2
// bit 2) and ESC @ twice.
constexpr const char* kEveryStepOpening =
    "00 00 00 1B 01 40 5A 52 57 20 31 32 38 34 2E 34 0A 40 5A 52 57 20 20 20 20 20 0A"  // exit packet mode
    "1B 40 1B 40";

// The remote-mode block of the job start, in its order.
constexpr const char* kEveryStepRemoteBlock =
    "1B 28 52 08 00 00 52 45 4D 4F 54 45 31"   // enter remote mode
    "4A 53 06 00 00 00 00 53 32 00"            // JS: 00 00 "S2"
    "4A 48 08 00 00 05 04 03 02 01 48 33"      // JH: 5, 0x01020304, "H3"
    "4A 55 05 00 00 00 00 55 31"               // JU: 00 00 "U1"
    "48 44 2A 00 00 01 49 31"                  // HD 1: "I1" and 38 spaces
    "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20"
    "48 44 0C 00 00 02 49 32 20 20 20 20 20 20 20 20"  // HD 2: "I2"
    "48 44 0C 00 00 04 49 33 20 20 20 20 20 20 20 20"  // HD 4: "I3"
    "4D 49 04 00 00 01 0C 32"                  // MI: values 10002 (12) and 20000 (50)
    "54 49 08 00 00 07 D9 03 05 0E 07 09"      // TI
    "44 50 02 00 00 01"                        // DP 1: flags2 bit 12
    "44 4E 05 00 00 02 00 00 00"               // DN: 2 copies
    "50 4E 02 00 00 01"                        // PN 1
    "43 42 02 00 00 00"                        // CB 0
    "49 52 02 00 00 03"                        // IR 3: not continuous
    "53 4E 03 00 00 00 05"                     // the SN list: (0, 5),
    "53 4E 03 00 00 01 06"                     //   (1, 6),
    "53 4E 03 00 00 82 64"                     //   (0x82, 100)
    "53 4E 03 00 00 06 00"                     // SN 6: 720 across
    "53 4E 03 00 00 07 02"                     // SN 7: flags2 bits 12 and 13
    "55 53 03 00 00 00 02"                     // US (0, 2): flags2 bit 16
    "55 53 03 00 00 03 04"                     // the US list
    "4E 53 02 00 00 00"                        // NS 0: medium 1
    "45 58 06 00 00 00 00 00 05 00"            // EX (5) 0
    "46 50 03 00 00 01 02"                     // FP: values 12210, 12211
    "45 58 0D 00 00 00 00 00 1A 41 42 00 00 00 00 00 00"  // EX (26): two option bytes
    "44 52 04 00 00 40 07 00"                  // the DR list: (64, 7),
    "44 52 04 00 00 01 09 00"                  //   (1, 9)
    "49 4B 02 00 00 01"                        // IK: mode word 2 bit 9
    "45 58 06 00 00 00 00 00 14 00"            // EX (20) 0: flags2 bit 16
    "41 43 02 00 00 01"                        // AC 1: flags2 bit 5
    "41 43 02 00 00 40"                        // AC 64
    "50 48 02 00 00 1F"                        // PH: value 10003 (31)
    "50 43 02 00 00 00"                        // PC 0
    "4D 54 03 00 00 00 0E"                     // MT: value 10004 (14)
    "50 50 03 00 00 09 0A"                     // PP: values 12240, 12241
    "45 58 06 00 00 00 00 00 17 01"            // EX (23): option160
    "4D 53 08 00 00 00 01 00 20 03 E8 03"      // MS: paper 8 is (1, 0); 800 x 1000
    "43 53 02 00 00 00"                        // CS
    "52 41 57"                                 // the raw commands
    "1B 00 00 00";                             // exit remote mode

// The page start with mode word 3 bit 17 (the same on both paths): the
// colour command, then the page mark between markers 13 and 14.
constexpr const char* kEveryStepBeginPage =
    "07 80 1B 28 4B 02 00 00 02"
    "00 00 0D 00"
    "06 80 1B 28 6A 01 00 01"
    "00 00 0E 00";

}  // namespace caller

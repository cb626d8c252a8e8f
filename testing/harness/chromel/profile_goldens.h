// Job-start and job-end streams of three print-mode profiles of the fixture
// library, worked out by hand from the profiles' tables and the command
// tables. The job: 360 dpi images printed at 720 x 720 dpi, medium 1, 2-bit
// dots, colour mode 1, paper 800 x 1000 image dots, image length 900,
// originY 10; the pass library reports the margins 11 (type 0) and 22
// (type 1). scaleX10 = scaleY10 = 20.
#pragma once

#include <string>

namespace chromel::goldens {

// The standard profile's print mode: mode word 1 = 0x1002 (bits 1 and 12),
// mode words 2 and 3 = 0, value 11000 = 0, values 11010/11011 = 5/6 but
// 11012/11013 missing (so the pass library's margins), the US list {3, 4},
// two option bytes (0x41 and the unset 0xFF). Its remote-mode block:
constexpr const char kStandardRemoteBlock[] =
    "1B 28 52 08 00 00 52 45 4D 4F 54 45 31"       // enter remote mode
    "50 4D 02 00 00 00"                            // PM
    "55 53 03 00 00 03 04"                         // US (3, 4)
    "45 58 0D 00 00 00 00 00 1A 41 FF 00 00 00 00 00 00"  // EX (26), two option bytes
    "1B 00 00 00";                                 // exit remote mode

// The printer set-up after the remote-mode block, the same in the standard
// and the long-form profile.
constexpr const char kStandardSetup[] =
    "1B 28 47 01 00 01"                            // ESC ( G
    "1B 28 55 01 00 05"                            // ESC ( U: 3600 / 720
    "1B 55 01"                                     // ESC U 1
    "1B 28 69 01 00 00"                            // ESC ( i 0
    "1B 19 31"                                     // ESC EM "1"
    "1B 28 65 02 00 00 00"                         // ESC ( e: value 11000
    "1B 28 43 02 00 D0 07"                         // ESC ( C: 1000 x 2
    "1B 28 63 04 00 09 00 32 07"                   // ESC ( c: 20 - 11, 22 + 910 x 2
    "1B 28 53 08 00 40 06 00 00 D0 07 00 00";      // ESC ( S: 1600, 2000 (mode word 1 bit 12)

// The long-form profile's job end, framing off; the standard profile sends
// the same between its job-end markers.
constexpr const char kLongFormFinishJob[] =
    "1B 40"
    "1B 28 52 08 00 00 52 45 4D 4F 54 45 31"       // enter remote mode
    "4C 44 00 00"                                  // LD
    "1B 00 00 00";                                 // exit remote mode

// Standard profile, framing on.
inline const std::string kStandardBeginJob = std::string(
    "00 00 09 00"                                  // job-start marker
    "6F 80"                                        // 111 payload bytes, last packet
    "1B 40 1B 40") +                               // ESC @ twice
    kStandardRemoteBlock + kStandardSetup +
    "00 00 0A 00";                                 // job-start end marker

inline const std::string kStandardFinishJob = std::string(
    "00 00 01 00"                                  // job-end marker
    "17 80") +                                     // 23 payload bytes
    kLongFormFinishJob +
    "00 00 02 00";                                 // job-end end marker

// Long-form profile, framing off: mode word 1 = 0x1002, mode word 3 =
// 0x1808 (bits 3, 11, 12), no values 11010/11011, colourSelect 2. Its SN
// block and AF values are resolved but mode word 1 bit 0 is clear, so none
// is sent.
inline const std::string kLongFormBeginJob = std::string(
    "1B 40 1B 40"
    "1B 28 52 08 00 00 52 45 4D 4F 54 45 31"
    "50 4D 02 00 00 00"
    "1B 00 00 00") +
    kStandardSetup +
    "1B 28 4B 02 00 00 02";                        // ESC ( K: colourSelect 2

// The standard profile with mode word 1 = 0x1082 (bit 7 as well), framing
// on: no job-start markers, 24 zero bytes after the remote-mode block, ESC
// and 27 zero bytes at the end; nothing is flushed until the job end, whose
// marker flush sends the job start as a group of its own.
inline const std::string kNoMarkerBeginJobPayload =
    std::string("1B 40 1B 40") + kStandardRemoteBlock +
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00" +  // 24 zero bytes
    kStandardSetup +
    "1B 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";  // ESC, 27 zeros

// The packet word of the job start in the stream of that job: 163 bytes.
constexpr const char* kNoMarkerBeginJobWord = "A3 80";

// The raster job start of the every-step job (testing/harness/caller/
// every_step_job.h) after its remote-mode block. Values 11012/11013 (7 and
// 8) are the margins (flags2 bit 16), w = 950.
constexpr const char* kEveryStepRasterTail =
    "1B 28 47 01 00 01"                        // ESC ( G
    "1B 28 55 05 00 02 02 02 A0 05"            // ESC ( U (long): 720, 720
    "1B 55 00"                                 // ESC U 0: flags1 bit 2
    "1B 28 43 04 00 D0 07 00 00"               // ESC ( C (long): 1000 x 2
    "1B 28 63 08 00 E5 FF FF FF 60 07 00 00"   // ESC ( c (long): -7 - 20, 940 x 2 + 8
    "1B 28 53 08 00 40 06 00 00 D0 07 00 00"   // ESC ( S: 1600, 2000
    "1B 28 73 01 00 02"                        // ESC ( s 2
    "1B 28 4B 02 00 00 02"                     // ESC ( K: colourSelect 2
    "1B 28 69 03 00 21 22 00"                  // ESC ( i (long): values 11027, 11028
    "1B 28 65 02 00 00 03";                    // ESC ( e: value 11000

// The every-step job as a continuous job (flags2 bit 0) with the
// adjustment record {1, mode 3, 5, 7}, under kEveryStepWordsWithoutBit15
// (mode word 1 = 0x5A3F, mode word 2 = 0xBF6E, mode word 3 = 0x4A214):
// the payload between the job-start markers.
constexpr const char* kEveryStepWithoutBit15BeginJob =
    "00 00 00 1B 01 40 5A 52 57 20 31 32 38 34 2E 34 0A 40 5A 52 57 20 20 20 20 20 0A"  // exit packet mode
    "1B 40 1B 40"
    "1B 28 52 08 00 00 52 45 4D 4F 54 45 31"   // enter remote mode
    "4A 53 06 00 00 00 00 53 32 00"            // JS: 00 00 "S2"
    "4A 48 08 00 00 05 04 03 02 01 48 33"      // JH: 5, 0x01020304, "H3" (no JU without bit 15)
    "48 44 2A 00 00 01 49 31"                  // HD 1: "I1" and 38 spaces
    "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20"
    "48 44 0C 00 00 02 49 32 20 20 20 20 20 20 20 20"  // HD 2: "I2"
    "48 44 0C 00 00 04 49 33 20 20 20 20 20 20 20 20"  // HD 4: "I3"
    "4D 49 04 00 00 01 0C 32"                  // MI
    "50 4D 02 00 00 00"                        // PM
    "54 49 08 00 00 07 D9 03 05 0E 07 09"      // TI
    "44 50 02 00 00 01"                        // DP 1
    "44 4E 05 00 00 02 00 00 00"               // DN
    "50 4E 02 00 00 01"                        // PN 1
    "43 42 02 00 00 00"                        // CB 0
    "49 52 02 00 00 01"                        // IR 1: continuous
    "53 4E 03 00 00 00 05"                     // the SN list
    "53 4E 03 00 00 01 06"
    "53 4E 03 00 00 82 64"
    "53 4E 03 00 00 06 00"                     // SN 6
    "53 4E 03 00 00 07 02"                     // SN 7
    "53 4E 03 00 00 09 01"                     // SN 9: flags2 bit 16
    "55 53 03 00 00 03 04"                     // the US list
    "4E 53 02 00 00 00"                        // NS 0
    "45 58 06 00 00 00 00 00 05 01"            // EX (5) 1: continuous
    "46 50 03 00 00 01 02"                     // FP
    "45 58 0D 00 00 00 00 00 1A 41 42 00 00 00 00 00 00"  // EX (26)
    "44 52 04 00 00 40 07 00"                  // the DR list
    "44 52 04 00 00 01 09 00"
    "50 50 03 00 00 09 0A"                     // PP: mode word 3 bit 9
    "45 58 06 00 00 00 00 00 17 01"            // EX (23)
    "4D 53 08 00 00 00 01 00 20 03 E8 03"      // MS
    "43 53 02 00 00 00"                        // CS
    "43 4F 08 00 00 00 01 01 0A 00 00 00"      // CO (0, 1, 1, 5 x 2): adjustment mode 3, unit 720
    "43 4F 08 00 00 00 02 01 0E 00 00 00"      // CO (0, 2, 1, 7 x 2)
    "52 41 57"                                 // the raw commands
    "1B 00 00 00"                              // exit remote mode
    "1B 28 47 01 00 01"                        // ESC ( G
    "1B 28 55 05 00 02 02 02 A0 05"            // ESC ( U (long)
    "1B 55 00"                                 // ESC U 0: flags1 bit 2
    "1B 28 69 01 00 00"                        // ESC ( i (short) 0
    "1B 19 31"                                 // ESC EM "1"
    "1B 28 65 02 00 00 03"                     // ESC ( e: value 11000
    "1B 28 43 04 00 D0 07 00 00"               // ESC ( C (long)
    "1B 28 63 08 00 00 00 00 00 6C 07 00 00"   // ESC ( c (long): 0, 950 x 2
    "1B 28 76 02 00 4F 00"                     // ESC ( v: 42 x 2 - 5
    "1B 28 43 04 00 D0 07 00 00"               // ESC ( C again
    "1B 28 53 08 00 40 06 00 00 D0 07 00 00"   // ESC ( S
    "1B 28 73 01 00 02"                        // ESC ( s 2
    "1B 28 4B 02 00 00 02";                    // ESC ( K

}  // namespace chromel::goldens

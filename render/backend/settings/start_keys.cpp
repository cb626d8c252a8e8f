// The selection keys of each start id.
#include "render/backend/settings/print_mode_settings.h"
#include "common/numeric.h"

namespace chromel {
namespace {

using common::TestBit;

// An id outside this list makes BuildKeys return false before it sets a key.
bool KnownStart(uint16_t startId) {
  switch (startId) {
    case 20000: case 20050: case 20500: case 20520: case 20540: case 21000:
    case 25000: case 25020: case 25040: case 25060: case 26000: case 27000: case 27500:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Sets the keys common to the known starts first, then those of the given start. Many come from
// values that earlier handlers stored, so the keys for a start are complete only once the starts
// before it have run.
bool PrintModeSettings::BuildKeys(uint16_t startId, KeyRecord& keys) const {
  if (!KnownStart(startId)) return false;
  const JobDesc& d = desc_;
  const PrintModeValues& v = values_;
  const uint32_t f1 = d.flags1, f2 = d.flags2;
  // The start ids from 25020 on share one record: the block keys.
  const bool blockStart = startId >= 25020;

  keys.Set(1, d.mediaCode);
  keys.Set(2, d.paperSize);
  keys.Set(3, d.outputResX);
  keys.Set(4, d.outputResY);
  keys.Set(5, blockStart ? v.passSelector : d.mediaType);
  keys.Set(6, d.bitsPerDot);
  keys.Set(7, TestBit(f1, 0));
  keys.Set(8, TestBit(f1, 1));
  keys.Set(9, TestBit(f1, 2));
  keys.Set(10, d.colourMode);
  keys.Set(11, d.key11);
  keys.Set(12, d.key12);
  keys.Set(13, TestBit(f2, 10) || TestBit(f2, 16));
  OptionalValue value5 = options_.Value5();
  // An absent option is -1 here, but keys 53 and 54 use 0 for the same case.
  keys.Set(14, value5.present ? value5.value : -1);
  // Fills keys 15 to 21. Positions beyond the supplied key bytes are set to -1, so with 3 bytes
  // keys 18 to 21 are -1.
  for (int i = 0; i < 7; ++i) keys.Set(static_cast<uint16_t>(15 + i), i < keyByteCount_ ? keyBytes_[i] : -1);
  // Bit 16 matters only together with bit 4: both give 2, bit 4 alone gives 1.
  keys.Set(47, TestBit(f2, 4) ? (TestBit(f2, 16) ? 2 : 1) : 0);
  keys.Set(48, TestBit(f2, 21));
  keys.Set(49, TestBit(f2, 12) ? 1 : (TestBit(f2, 22) ? 2 : 0));
  keys.Set(50, v.one);
  keys.Set(51, TestBit(f2, 24));
  keys.Set(52, TestBit(f1, 3));
  OptionalValue value7 = options_.Value7(), value8 = options_.Value8();
  keys.Set(53, value7.present ? value7.value : 0);
  keys.Set(54, value8.present ? value8.value : 0);
  keys.Set(55, TestBit(f1, 8));
  keys.Set(56, TestBit(f2, 18));
  keys.Set(57, TestBit(f1, 10));

  // 20050 and 25000 match none of the groups from here on and use the common keys alone.
  if (startId == 20000 || startId == 21000 || blockStart) keys.Set(10101, v.value10101);
  if (startId == 20500 || startId == 20520 || startId == 20540) {
    keys.Set(10000, v.mediaValue);
    keys.Set(10102, v.value10102);
  }
  if (startId == 21000 || blockStart) keys.Set(10100, v.resolutionCode);
  if (startId == 21000) {
    keys.Set(11000, v.value11000);
    keys.Set(11019, v.value11019);
    keys.Set(11021, v.value11021);
    keys.Set(11025, v.value11025);
    // Without a feed table the key is 0, whatever 11018 held.
    keys.Set(11018, d.feedTable ? v.value11018 : 0);
  }
  if (blockStart) {
    // blockHalf as key 0 lets the same start id select a different list for each half in block
    // mode 0.
    keys.Set(0, v.blockHalf);
    keys.Set(10002, v.value10002);
    keys.Set(20000, v.value20000);
    keys.Set(20001, v.value20001);
    keys.Set(20002, v.value20002);
    keys.Set(20003, v.value20003);
    keys.Set(11020, v.value11020);
    keys.Set(20004, v.blockOption);
  }
  return true;
}

}  // namespace chromel

// What each start id's items set.
#include <cstdint>
#include <limits>

#include "render/backend/settings/parameter_block.h"
#include "render/backend/settings/print_mode_settings.h"
#include "common/numeric.h"

namespace chromel {
namespace {

using common::TestBit;

// A mode word is made of byte-sized values; when any of them is missing the
// whole word is missing (all bits set), not a mix of -1 parts.
uint16_t ComposeWord(int16_t high, int16_t low) {
  // Only -1 counts as missing. With high 0x02 and low 0x10 the result is 0x0210. A caller can then
  // test single bits of the word or compare it with 0xFFFF to see that it is missing.
  if (high == -1 || low == -1) return 0xFFFF;
  return static_cast<uint16_t>(static_cast<uint32_t>(high) * 256u + static_cast<uint32_t>(low));
}

// Takes the highest byte first: 0, 0, 0x18, 0x08 gives 0x1808. The sum is done unsigned, so a top
// byte of 0x80 or more does not overflow a signed shift. The missing value -1 has all 32 bits set,
// like the 0xFFFF of ComposeWord.
int32_t ComposeWord4(int16_t b3, int16_t b2, int16_t b1, int16_t b0) {
  if (b3 == -1 || b2 == -1 || b1 == -1 || b0 == -1) return -1;
  uint32_t word = (static_cast<uint32_t>(b3) << 24) + (static_cast<uint32_t>(b2) << 16) +
                  (static_cast<uint32_t>(b1) << 8) + static_cast<uint32_t>(b0);
  return static_cast<int32_t>(word);
}

// value x resolution / 360, truncated toward zero.
int32_t Scale360(int16_t value, int32_t resolution) {
  // The product is formed in 64 bits because a 16-bit value times a 32-bit resolution does not fit
  // in 32. For example 100 at 600 gives 60000 / 360 = 166.
  int64_t scaled = int64_t{value} * resolution / 360;
  // Even after the division the result can be about 91 times the 32-bit range (32767 / 360), so it
  // is clamped instead of wrapped.
  if (scaled > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (scaled < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(scaled);
}

// The count is also the index of the next free entry, so it moves only when an entry is stored. A
// full list drops further entries silently and the caller does not fail.
void AppendEntry(ListEntry (&list)[kListEntries], int32_t& count, int16_t type, int16_t value) {
  if (count >= kListEntries) return;  // the first 16 are kept
  list[count++] = ListEntry{type, value};
}

}  // namespace

// Only 10100 is required. A missing 10101 or 10102 stays -1 and goes into the later selection keys
// as -1 through BuildKeys.
bool PrintModeSettings::Handle20050(const ValueList& items) {
  values_.resolutionCode = items.Find(10100);
  values_.value10101 = items.Find(10101);
  values_.value10102 = items.Find(10102);
  return values_.resolutionCode != -1;
}

// Only 10000 is required; the other values are stored as found, with -1 for a missing one.
bool PrintModeSettings::Handle20000(const ValueList& items) {
  values_.mediaValue = items.Find(10000);
  values_.value10001 = items.Find(10001);
  values_.value10002 = items.Find(10002);
  values_.value10003 = items.Find(10003);
  values_.value10004 = items.Find(10004);
  // Exactly 1 turns the flag on; a missing item and any other value both leave it off.
  values_.value10005Set = items.Find(10005) == 1;
  return values_.mediaValue != -1;
}

// Fills the mode values that the later handlers branch on, so it has to run before Handle25000 and
// Handle26000. The values are stored as they are read: a false return leaves those before the
// refusal already changed.
bool PrintModeSettings::HandleMode(const ValueList& items) {
  PrintModeValues& v = values_;
  v.value11000 = items.Find(11000);
  v.value11001 = items.Find(11001);
  v.modeWord1 = ComposeWord(items.Find(11002), items.Find(11003));
  v.modeWord2 = ComposeWord(items.Find(11004), items.Find(11005));
  v.modeWord3 = ComposeWord4(items.Find(11006), items.Find(11007), items.Find(11008), items.Find(11009));
  v.topMargin = items.Find(11010);
  v.bottomMargin = items.Find(11011);
  const uint32_t word3 = static_cast<uint32_t>(v.modeWord3);
  // 0xFFFF is what ComposeWord gives when 11002 or 11003 is missing, so a mode without its first
  // word is refused.
  if (v.modeWord1 == 0xFFFF) return false;
  // Bit 14 of modeWord2 selects the block modes in Handle26000, while bit 12 of modeWord3 selects
  // the single block. Refusing the combination here keeps the two ways of filling a block apart.
  if (TestBit(v.modeWord2, 14) && (TestBit(word3, 11) || TestBit(word3, 12))) return false;
  v.areaTopMargin = items.Find(11012);
  v.areaBottomMargin = items.Find(11013);
  v.subType = items.Find(11014);
  v.outBits = items.Find(11015);
  v.halftoneInkSet = items.Find(11016);
  // An explicit 11017 wins, 0 included. Without it the mode words decide, in order: bit 0 of
  // modeWord2 gives 1, none of bits 10 to 12 in modeWord3 gives -1, and otherwise the colour mode
  // picks 2 or 1. With modeWord2 0, modeWord3 0x1808 and a nonzero colour mode the result is 2.
  const int16_t v11017 = items.Find(11017);
  if (v11017 >= 0) {
    v.colourSelect = v11017;
  } else if (TestBit(v.modeWord2, 0)) {
    v.colourSelect = 1;
  } else if (!TestBit(word3, 10) && !TestBit(word3, 11) && !TestBit(word3, 12)) {
    v.colourSelect = -1;
  } else {
    v.colourSelect = desc_.colourMode != 0 ? 2 : 1;
  }
  v.value11018 = items.Find(11018);
  v.value11018Set = v.value11018 == 1;
  v.value11019 = items.Find(11019);
  v.value11020 = items.Find(11020);
  v.value11021 = items.Find(11021);
  v.value11022Set = items.Find(11022) == 1;
  v.horizontalBaseFactor = items.Find(11026);
  // A factor of 0 or 1, or a missing one (-1), is accepted together with 11022; 2 and above are
  // refused.
  if (v.value11022Set && v.horizontalBaseFactor > 1) return false;
  const int16_t v11023 = items.Find(11023), v11024 = items.Find(11024);
  // These two go into the job options, not the mode values, and change what the option getters
  // return. A missing item leaves the earlier scale or offset in force.
  if (v11023 != -1) options_.densityScale = v11023;
  // The low byte is read as a signed number, so 254 means -2. An offset of -1 has to be given as
  // 255, since an item value of -1 counts as missing.
  if (v11024 != -1) options_.densityOffset = static_cast<int8_t>(static_cast<uint8_t>(v11024));
  v.value11025 = items.Find(11025);
  v.escParenIFirst = items.Find(11027);
  v.escParenISecond = items.Find(11028);
  v.caseTwoWord40 = items.Find(11029);
  v.modeOption = items.Find(11030);
  v.printModeInkSet = items.Find(11031);
  return true;
}

// Works in two passes: the four required ids are looked up wherever they stand, then the list is
// walked in order, because paired items depend on their position. The walk moves the list's own
// cursor, so the list is not const.
bool PrintModeSettings::Handle21000(ValueList& items) {
  PrintModeValues& v = values_;
  const int16_t v12000 = items.Find(12000), v12001 = items.Find(12001);
  const int16_t v12002 = items.Find(12002), v12003 = items.Find(12003);
  if (v12000 == -1 || v12001 == -1 || v12002 == -1 || v12003 == -1) return false;
  v.wideningCode = static_cast<uint16_t>(v12000);
  v.halftoneCase = static_cast<uint16_t>(v12001);
  v.separationFlags = ComposeWord(v12002, v12003);

  const uint32_t f2 = desc_.flags2;
  // The vertical margins and the lead-in need bit 16; the horizontal margins accept bit 16 or bit
  // 10.
  const bool area16 = TestBit(f2, 16), area = TestBit(f2, 16) || TestBit(f2, 10);
  // The item ids that must be followed at once by their partner.
  auto partner = [&items](int16_t id, int16_t& value) {
    // Looks only at the item under the cursor and consumes it only when the id matches. A pair
    // that is split by another item makes the whole handler fail.
    if (!items.Valid() || items.CurrentId() != id) return false;
    value = items.CurrentValue();
    items.Advance();
    return true;
  };
  items.Rewind();
  while (items.Valid()) {
    const int16_t id = items.CurrentId(), value = items.CurrentValue();
    // The cursor moves on before the switch, so that partner() and the option loop see the item
    // after this one.
    items.Advance();
    int16_t second = 0;
    switch (id) {
      // A negative value, or a job without the needed flag, gives 0 and not -1. With bit 16 set, a
      // value of 60 at resolution 600 gives 100.
      case 12004: v.marginV1 = (area16 && value >= 0) ? Scale360(value, desc_.imageResY) : 0; break;
      case 12005: v.marginV2 = (area16 && value >= 0) ? Scale360(value, desc_.imageResY) : 0; break;
      case 12006: v.marginH1 = (area && value >= 0) ? Scale360(value, desc_.imageResX) : 0; break;
      case 12007: v.marginH2 = (area && value >= 0) ? Scale360(value, desc_.imageResX) : 0; break;
      case 12100: v.leadInLength = (area16 && value >= 0) ? Scale360(value, desc_.outputResY) : 0; break;
      case 12101: v.lineFeedSteps = value; break;
      case 12103: v.value12103 = value; break;
      case 12102:
        if (value < 0) return false;
        v.value12102 = static_cast<uint16_t>(value);
        break;
      case 12200:
        if (!partner(12201, second)) return false;
        AppendEntry(v.dr, v.drCount, value, second);
        break;
      case 12210:
        if (!partner(12211, second)) return false;
        // The pair 1 and 44 gives 1 * 256 + 44 = 300, computed in 32 bits.
        v.value12210and12211 = int32_t{value} * 256 + second;
        break;
      case 12220:
        v.optionByteCount = value;
        // The value is the number of following items to consume, not of bytes to store. Each byte
        // goes to the slot given by its id, so 12223 fills index 2; an id outside 12221 to 12228
        // uses up one of the count but stores nothing. The loop also ends when the list does.
        for (int16_t n = 0; n < value && items.Valid(); ++n) {
          const int16_t optionId = items.CurrentId();
          if (optionId >= 12221 && optionId <= 12228) {
            v.optionBytes[optionId - 12221] = static_cast<uint8_t>(items.CurrentValue());
          }
          items.Advance();
        }
        break;
      case 12240:
        if (!partner(12241, second)) return false;
        v.mediaPairId = value;
        v.mediaPairVariant = second;
        break;
      case 12250:
        if (!partner(12251, second)) return false;
        AppendEntry(v.us, v.usCount, value, second);
        break;
      // These ids each stand for a fixed entry type, while 12500 brings its own type. All share
      // one list and its limit, and entries keep the order of the items.
      case 12300: AppendEntry(v.sn, v.snCount, 0x00, value); break;
      case 12301: AppendEntry(v.sn, v.snCount, 0x01, value); break;
      case 12302: AppendEntry(v.sn, v.snCount, 0x02, value); break;
      case 12303: AppendEntry(v.sn, v.snCount, 0x80, value); break;
      case 12304: AppendEntry(v.sn, v.snCount, 0x81, value); break;
      case 12500:
        if (!partner(12501, second)) return false;
        AppendEntry(v.sn, v.snCount, value, second);
        break;
      case 12600: v.blockMode = value; break;
      // A value of -1 becomes 65535 here, which Handle26000 refuses as longer than the block.
      case 12601: v.blockLength = static_cast<uint16_t>(value); break;
      case 12602: v.blockOption = TestBit(f2, 21) ? 0 : (TestBit(f2, 24) ? 1 : value); break;
      // The job flags override the item: bit 21 forces 0 and wins over bit 24, which forces 1. The
      // override takes effect only when the list holds 12602.
      default: break;
    }
  }
  return true;
}

// A missing 20000 is an error only when the mode words ask for it; otherwise the -1 is kept and
// the start succeeds.
bool PrintModeSettings::Handle25000(const ValueList& items) {
  values_.value20000 = items.Find(20000);
  values_.value20003 = items.Find(20003);
  const uint32_t word3 = static_cast<uint32_t>(values_.modeWord3);
  const bool needed = TestBit(values_.modeWord2, 14) || TestBit(word3, 11) || TestBit(word3, 12) || TestBit(word3, 15);
  return !(values_.value20000 == -1 && needed);
}

// Writes the list into one parameter block, then sets bytes that depend on the job flags, then the
// checksum. The flag bytes come second, so they overwrite an item placed at the same position. A
// false return can leave the block partly written.
bool PrintModeSettings::Handle26000(const ValueList& items) {
  PrintModeValues& v = values_;
  const uint32_t f2 = desc_.flags2, word3 = static_cast<uint32_t>(v.modeWord3);
  const bool blocks = TestBit(v.modeWord2, 14);
  if (!blocks && !TestBit(word3, 12)) return true;  // nothing to write
  if (blocks && v.blockMode == -1) return false;

  // The checksum sits at blockLength - 2 and - 1 and mode 0 halves the
  // block by it: a length that does not fit the block is refused.
  const int32_t length = v.blockLength;
  if (length < 2 || length > kParameterBlockBytes) return false;

  const int32_t mode = v.blockMode;
  ParameterBlock* target = &v.mainBlock;
  // Positions count from base + 1, so -1 places the first parameter at byte 0.
  int32_t base = -1;
  if (blocks && mode == 0) {
    // Mode 0 fills one half per call, chosen by blockHalf. With length 40, half 0 gives base -1
    // and half 1 gives 20 * 1 - 1 = 19, which starts at byte 20.
    base = (length / 2) * v.blockHalf - 1;
  } else if (blocks && mode == 8) {
    // Media type 7 uses both alternate blocks: the first while passSelector is 1, the second for
    // any other selector.
    target = &v.alternateBlocks[(desc_.mediaType == 7 && v.passSelector != 1) ? 1 : 0];
  }
  for (int i = 0; i < items.count(); ++i) {
    if (!WriteParameter(*target, base, items.at(i).id, items.at(i).value)) return false;
  }

  const int32_t dotSizeByte = TestBit(f2, 12) ? (TestBit(f2, 13) ? 2 : 1) : 0;
  // Differs from dotSizeByte only when bit 12 is clear: bit 22 then gives 3 instead of 0.
  const int32_t byte6 = TestBit(f2, 12) ? (TestBit(f2, 13) ? 2 : 1) : (TestBit(f2, 22) ? 3 : 0);
  const int32_t byte8 = TestBit(f2, 16) ? 3 : TestBit(f2, 4);
  const int32_t byte10 = v.blockOption == -1 ? 0 : (v.blockOption & 0xFF);
  ParameterBlock& block = *target;
  // Reached only through bit 12 of modeWord3. This block takes its bytes from the items alone and
  // gets no flag bytes.
  if (!blocks) return StoreChecksum(block, length);
  if (mode == 0) {
    // base + 7 and base + 9 are bytes 6 and 8 of the half being filled, so 26 and 28 for a base of
    // 19. Mode 0 stores no checksum.
    return SetParameterByte(block, base + 7, dotSizeByte) && SetParameterByte(block, base + 9, TestBit(f2, 4));
  }
  if (mode == 8) {
    return SetParameterByte(block, 6, byte6) && SetParameterByte(block, 8, byte8) &&
           SetParameterByte(block, 10, byte10) && SetParameterByte(block, 11, TestBit(word3, 7)) &&
           StoreChecksum(block, length);
  }
  if (mode >= 1 && mode <= 7 && mode != 5) {
    return SetParameterByte(block, 6, dotSizeByte) && SetParameterByte(block, 8, byte8) &&
           StoreChecksum(block, length);
  }
  // 5, above 8 and below -1.
  const int32_t byte11 = TestBit(word3, 7) ? 1 : (TestBit(word3, 8) ? 0 : TestBit(f2, 25));
  // StoreChecksum has to stay last in the chain, because it sums the bytes the earlier calls set.
  // A failed write stops the chain before it.
  return SetParameterByte(block, 6, byte6) && SetParameterByte(block, 8, byte8) &&
         SetParameterByte(block, 10, byte10) && SetParameterByte(block, 11, byte11) && StoreChecksum(block, length);
}

// No item is required, so there is no result to report. Values are cut to the width of their
// field: 0x1FF in 24000 is stored as 0xFF.
void PrintModeSettings::Handle27000(const ValueList& items) {
  // Only the values the list holds; the others keep their 0.
  const int16_t v24000 = items.Find(24000), v24001 = items.Find(24001);
  const int16_t v24002 = items.Find(24002), v24003 = items.Find(24003);
  if (v24000 != -1) values_.value24000 = static_cast<uint8_t>(v24000);
  if (v24001 != -1) values_.value24001 = static_cast<uint16_t>(v24001);
  if (v24002 != -1) values_.value24002 = static_cast<uint16_t>(v24002);
  if (v24003 != -1) values_.value24003 = static_cast<uint8_t>(v24003);
}

// Works like Handle27000: a missing item leaves its field as it was, and the others are narrowed
// to 8 or 16 bits.
void PrintModeSettings::Handle27500(const ValueList& items) {
  const int16_t v24100 = items.Find(24100), v24101 = items.Find(24101), v24102 = items.Find(24102);
  const int16_t v24103 = items.Find(24103), v24104 = items.Find(24104), v24105 = items.Find(24105);
  if (v24100 != -1) values_.value24100 = static_cast<uint8_t>(v24100);
  if (v24101 != -1) values_.value24101 = static_cast<uint8_t>(v24101);
  if (v24102 != -1) values_.value24102 = static_cast<uint16_t>(v24102);
  if (v24103 != -1) values_.value24103 = static_cast<uint16_t>(v24103);
  if (v24104 != -1) values_.value24104 = static_cast<uint8_t>(v24104);
  if (v24105 != -1) values_.value24105 = static_cast<uint8_t>(v24105);
}

}  // namespace chromel

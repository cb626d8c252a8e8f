/*
 * Builds the print-mode values of a job entirely inside the constructor. Each start id passes
 * through Require and ApplyStart, which build its keys, walk its resource chain into a list and
 * hand that list to a handler. The order of the steps matters, because later ones test what
 * earlier ones left in values_: the mode words, for instance, decide which block start ids are
 * requested. A failed step throws, so no half-resolved object reaches a caller.
 */
#include "render/backend/settings/print_mode_settings.h"

#include "render/backend/core/job_error.h"
#include "common/numeric.h"

namespace chromel {
namespace {

using common::TestBit;

// Ink set by colour mode when the tables give none.
int32_t InkSetForColourMode(int32_t colourMode) {
  switch (colourMode) {
    case 0: return 1;
    case 1: return 4;
    case 2: return 3;
    case 3: case 8: case 11: case 13: return 6;
    case 4: case 6: case 7: case 12: return 7;
    case 9: case 10: case 14: case 15: return 8;
    case 16: return 10;
    default: return 0;
  }
}

}  // namespace

PrintModeSettings::PrintModeSettings(const JobDesc& desc, const ResourceFinder& resources)
    : resources_(&resources), desc_(desc), options_(desc.optDesc) {
  // Step 1: the caller's key bytes are read now, while its records exist.
  if (desc.keyDesc && desc.keyDesc->keyBytes && desc.keyDesc->keyCount >= 1 && desc.keyDesc->keyCount <= 7) {
    // A count outside 1 to 7 leaves keyByteCount_ at 0; seven is also the size of keyBytes_.
    keyByteCount_ = desc.keyDesc->keyCount;
    for (int32_t i = 0; i < keyByteCount_; ++i) keyBytes_[i] = desc.keyDesc->keyBytes[i];
  }

  // Steps 2 and 3: the flag words.
  const uint32_t f1 = desc.flags1, f2 = desc.flags2;
  for (int bit = 0; bit < 11; ++bit) values_.flags1[bit] = TestBit(f1, bit);
  for (int bit = 0; bit < 28; ++bit) values_.flags2[bit] = TestBit(f2, bit);
  values_.flags2[31] = TestBit(f2, 31);
  // Bits 5 and 6 need bit 4, and bit 9 needs bit 7: 0x20 throws, 0x30 passes.
  if ((!TestBit(f1, 4) && (TestBit(f1, 5) || TestBit(f1, 6))) || (!TestBit(f1, 7) && TestBit(f1, 9))) {
    ThrowText(kIllegalParameterException);
  }
  values_.is279 = desc.mediaType == 279;
  // The pairs 12 and 22, 21 and 24, and 0 and 26 exclude each other, and bit 31 must be set.
  if ((TestBit(f2, 12) && TestBit(f2, 22)) || (TestBit(f2, 21) && TestBit(f2, 24)) || (TestBit(f2, 0) && TestBit(f2, 26)) || !TestBit(f2, 31)) {
    ThrowText(kIllegalParameterException);
  }

  // Step 4: defaults beyond the values' own.
  values_.blockHalf = desc.colourMode == 0 ? 0 : (TestBit(f1, 7) ? 2 : 1);
  values_.passSelector = desc.mediaType;

  // Steps 5 to 7.
  Require(20050);
  Require(20000);
  // The same three-way choice as blockHalf: 0 goes with 20520, 1 with 20500 and 2 with 20540.
  Require(desc.colourMode == 0 ? 20520 : (TestBit(f1, 7) ? 20540 : 20500));
  // Taken before ResolveBlockStarts, which may lower modeWord1 by one and so change bit 11: 0x0800
  // would become 0x07FF.
  values_.modeWord1Bit11 = TestBit(values_.modeWord1, 11);
  values_.modeFlag60 = TestBit(f1, 0) && values_.value11001 == 0;

  // Step 8: the ink set.
  values_.inkSet = (values_.halftoneInkSet != -1 && values_.printModeInkSet != -1)
                       ? values_.printModeInkSet
                       : InkSetForColourMode(desc.colourMode);
  if (values_.inkSet == 0) ThrowText(kIllegalParameterException);

  // Steps 9 to 11.
  Require(21000);
  ResolveBlockStarts();
  // The finder is only borrowed for construction; ApplyStart fails on a null pointer.
  resources_ = nullptr;
}

void PrintModeSettings::ResolveBlockStarts() {
  const uint32_t word2 = values_.modeWord2, word3 = static_cast<uint32_t>(values_.modeWord3);
  if (!TestBit(word2, 14)) {
    if (TestBit(word3, 11) || TestBit(word3, 12)) {
      Require(25000);
      if (values_.value10002 != -1 && values_.value20000 != -1) {
        // Bit 11 alone needs no more than 25000 and its two values. Bit 12 also needs a block
        // mode, and without one falls through to the exception.
        if (!TestBit(word3, 12)) return;
        if (values_.blockMode != -1) {
          if (values_.value20003 == -1) Require(25060);
          Require(25020);
          Require(25040);
          Require(26000);
          ResolveOptionStart();
          return;
        }
      }
      ThrowText(kLoadResourceException);
    }
    if (TestBit(word3, 15)) Require(25000);
    return;
  }

  if (values_.blockMode == -1) {
    // Without a block mode bit 14 is withdrawn, and no parameter block is resolved.
    values_.modeWord1 = static_cast<uint16_t>(values_.modeWord1 - 1);
    values_.modeWord2 = static_cast<uint16_t>(values_.modeWord2 & ~(1u << 14));
    return;
  }
  Require(25000);
  if (values_.value20003 == -1) Require(25060);
  Require(25020);
  Require(25040);
  if (values_.blockMode == 0) {
    // Start id 26000 is applied twice, and blockHalf tells the two runs apart, so it must be set
    // before each. This mode returns without an option start.
    values_.blockHalf = 0;
    Require(26000);
    values_.blockHalf = 1;
    Require(26000);
    return;
  }
  if (values_.blockMode == 8 && desc_.mediaType == 7) {
    values_.blockCount = 2;
    // Replaces the media type 7 stored by the constructor; after the two runs passSelector stays
    // at 2.
    values_.passSelector = 1;
    Require(26000);
    values_.passSelector = 2;
    Require(26000);
  } else {
    if (values_.blockMode == 8) values_.blockCount = 1;
    Require(26000);
  }
  ResolveOptionStart();
}

void PrintModeSettings::ResolveOptionStart() {
  const uint32_t word3 = static_cast<uint32_t>(values_.modeWord3);
  // Bit 3 takes precedence: with both bits set, 27500 is not requested.
  if (TestBit(word3, 3)) {
    Require(27000);
  } else if (TestBit(word3, 6)) {
    Require(27500);
  }
}

void PrintModeSettings::Require(uint16_t startId) {
  if (!ApplyStart(startId)) ThrowText(kLoadResourceException);
}

// The list is complete before the handler sees it, so a chain that fails midway leaves values_
// untouched.
int32_t PrintModeSettings::ApplyStart(uint16_t startId) {
  KeyRecord keys;
  if (!resources_ || !BuildKeys(startId, keys)) return 0;
  ValueList items;
  if (ResolveSelectionList(*resources_, startId, keys, items) != ListResult::kOk) return 0;
  return HandleValues(startId, items) ? 1 : 0;
}

bool PrintModeSettings::HandleValues(uint16_t startId, ValueList& items) {
  switch (startId) {
    case 20050: return Handle20050(items);
    case 20000: return Handle20000(items);
    case 20500: case 20520: case 20540: return HandleMode(items);
    case 21000: return Handle21000(items);
    case 25000: return Handle25000(items);
    case 25020:
      values_.value20001 = items.Find(20001);
      return values_.value20001 != -1;
    case 25040:
      values_.value20002 = items.Find(20002);
      return values_.value20002 != -1;
    case 25060:
      values_.value20003 = items.Find(20003);
      return values_.value20003 != -1;
    case 26000: return Handle26000(items);
    case 27000: Handle27000(items); return true;
    case 27500: Handle27500(items); return true;
    default: return false;
  }
}

}  // namespace chromel

// One ready-made copy of each tagged command of a job, with setters that
// patch a field's value into the bytes. A value stays in its command until
// the next setter call, so field values carry over from page to page.
#pragma once

#include <array>
#include <cstdint>

#include "render/backend/output/global_block.h"
#include "render/backend/tagged/tagged_command.h"

namespace chromel {

// What the set is built from (the job description's values and the origin
// the tagged path hands on).
struct TaggedSetup {
  int32_t imageResX = 0;
  int32_t imageResY = 0;
  int32_t outputResX = 0;
  int32_t outputResY = 0;
  int32_t paperWidth = 0;
  int32_t paperLength = 0;
  int32_t wideImageWidth = 0;
  int32_t wideImageLength = 0;
  int32_t originX = 0;
  int32_t originY = 0;
};

class TaggedCommandSet {
 public:
  // Throws KOLT3_ERR_CODE when a command's block cannot be allocated.
  explicit TaggedCommandSet(const TaggedSetup& setup);

  // The command's bytes; their count is Length(id).
  const uint8_t* Bytes(TaggedCommandId id) const;
  static uint16_t Length(TaggedCommandId id) { return TaggedTemplate(id).totalLength; }
  // A field's value as the command carries it now.
  uint32_t Field(TaggedCommandId id, char letter) const;

  // Single-byte fields, stored unchanged.
  void SetQltyB(uint8_t v) { SetByte(TaggedCommandId::kQlty, 'B', v); }
  void SetQltyW(uint8_t v) { SetByte(TaggedCommandId::kQlty, 'W', v); }
  void SetQltyD(uint8_t v) { SetByte(TaggedCommandId::kQlty, 'D', v); }
  void SetQltyZ(uint8_t v) { SetByte(TaggedCommandId::kQlty, 'Z', v); }
  void SetQltyF(uint8_t v) { SetByte(TaggedCommandId::kQlty, 'F', v); }
  void SetQltyS(uint8_t v) { SetByte(TaggedCommandId::kQlty, 'S', v); }
  void SetEndpE(uint8_t v) { SetByte(TaggedCommandId::kEndp, 'E', v); }
  void SetTermE(uint8_t v) { SetByte(TaggedCommandId::kTerm, 'E', v); }

  // Fields of 2 and 4 bytes, kept natively as well.
  void SetQltyH(uint16_t v) { Set(TaggedCommandId::kQlty, 'H', v, values_.qltyH); }
  void SetQltyV(uint16_t v) { Set(TaggedCommandId::kQlty, 'V', v, values_.qltyV); }
  void SetQltyL(uint16_t v) { Set(TaggedCommandId::kQlty, 'L', v, values_.qltyL); }
  void SetQltyX(uint16_t v) { Set(TaggedCommandId::kQlty, 'X', v, values_.resolution); }
  void SetSlutI(uint16_t v) { Set(TaggedCommandId::kSlut, 'I', v, values_.slutI); }
  void SetSlutSize(uint32_t v) { Set(TaggedCommandId::kSlut, '+', v, values_.slutSize); }
  void SetMakeD(uint16_t v) { Set(TaggedCommandId::kMake, 'D', v, values_.makeD); }
  void SetMakeM(uint32_t v) { Set(TaggedCommandId::kMake, 'M', v, values_.makeM); }
  void SetMakeN(uint32_t v) { Set(TaggedCommandId::kMake, 'N', v, values_.makeN); }
  void SetMakeT(uint32_t v) { Set(TaggedCommandId::kMake, 'T', v, values_.makeT); }
  void SetMakeL(uint32_t v) { Set(TaggedCommandId::kMake, 'L', v, values_.makeL); }
  void SetMakeW(uint32_t v) { Set(TaggedCommandId::kMake, 'W', v, values_.makeW); }
  void SetMakeH(uint32_t v) { Set(TaggedCommandId::kMake, 'H', v, values_.makeH); }
  void SetMkimNumber(uint16_t v) { Set(TaggedCommandId::kMkim, '#', v, values_.mkimNumber); }
  void SetMkimD(uint16_t v) { Set(TaggedCommandId::kMkim, 'D', v, values_.mkimD); }
  void SetMkimX(uint32_t v) { Set(TaggedCommandId::kMkim, 'X', v, values_.mkimX); }
  void SetMkimY(uint32_t v) { Set(TaggedCommandId::kMkim, 'Y', v, values_.mkimY); }
  void SetMkimW(uint32_t v) { Set(TaggedCommandId::kMkim, 'W', v, values_.mkimW); }
  void SetMkimH(uint32_t v) { Set(TaggedCommandId::kMkim, 'H', v, values_.mkimH); }
  void SetMkimJ(uint32_t v) { Set(TaggedCommandId::kMkim, 'J', v, values_.mkimJ); }
  void SetDsndNumber(uint16_t v) { Set(TaggedCommandId::kDsnd, '#', v, values_.dsndNumber); }
  void SetDsndS(uint16_t v) { Set(TaggedCommandId::kDsnd, 'S', v, values_.dsndS); }
  void SetDsndSize(uint32_t v) { Set(TaggedCommandId::kDsnd, '+', v, values_.dsndSize); }

 private:
  struct Values {
    uint32_t resolution, qltyH, qltyV, qltyL, slutI, slutSize, makeD, makeM, makeN, makeT, makeL, makeW, makeH,
        mkimNumber, mkimD, mkimX, mkimY, mkimW, mkimH, mkimJ, dsndNumber, dsndS, dsndSize;
  };

  uint8_t* Mutable(TaggedCommandId id) { return static_cast<uint8_t*>(blocks_[static_cast<size_t>(id)].get()); }
  void SetByte(TaggedCommandId id, char letter, uint8_t value);
  void Set(TaggedCommandId id, char letter, uint32_t value, uint32_t& native);

  std::array<GlobalBlock, kTaggedCommandCount> blocks_;
  Values values_{};
};

}  // namespace chromel

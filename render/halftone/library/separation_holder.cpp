/*
 * Builds, measures and destroys one separation, choosing between the two kinds by the holder's
 * isMode7. Building wraps the caller's parameters in a private list that carries the flag record,
 * creates the object from it, and runs the object's resource chain with the holder as context. The
 * list and the record last until the chain has ended; the holder stays in the instance's slot.
 */
#include "render/halftone/library/separation_holder.h"

#include "render/halftone/library/resource_chain.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint64_t kHolderWorkSize = 32;

// The resource chain hands its context back: the holder.
uint32_t SeparationStage(void* context, const uint8_t* data, size_t size, int32_t* nextCodeId) {
  SepHolder* holder = static_cast<SepHolder*>(context);
  return holder->isMode7 ? Parts().Mode7().Stage(holder->mode7, data, size, nextCodeId)
                         : Parts().Lut().Stage(holder->lut, data, size, nextCodeId);
}

// The private copy of the caller's list: the caller's items, with item 1024
// pointing at `record` (appended when the caller has none), and an item with
// id 0 after the last. Room for n + 1 items, the terminator and the header.
class PrivateParamList {
 public:
  uint32_t Build(const ParamList* callerList, const SepFlagRecord* record) {
    // A null list and a zero or negative count are all treated as empty.
    int32_t n = callerList && callerList->count > 0 ? callerList->count : 0;
    void* address = nullptr;
    // For n = 3 this is 80 bytes: 8 for the header, 64 for four items of 16 bytes, and 8 for the
    // terminator's id and padding. The terminator's data field has no room and must not be
    // written. The widening to 64 bits keeps a large n from overflowing.
    uint32_t code = HtMemAllocLocked((2 * static_cast<uint64_t>(n) + 4) * 8, 0, &block_, &address);
    if (code != kOk) return code;
    list_ = static_cast<ParamList*>(address);
    ParamItem* items = ParamListItems(list_);
    const ParamItem* source = n > 0 ? ParamListItems(callerList) : nullptr;
    bool sawFlagItem = false;
    for (int32_t i = 0; i < n; ++i) {
      items[i].id = source[i].id;
      items[i].pad4 = 0;
      items[i].data = source[i].data;
      // Repeated flag items are all redirected to the record, and the caller's own list stays
      // unchanged.
      if (source[i].id == kSepFlagItemId) {
        items[i].data = record;
        sawFlagItem = true;
      }
    }
    int32_t count = n;
    if (!sawFlagItem) items[count++] = ParamItem{kSepFlagItemId, 0, record};
    items[count].id = 0;
    items[count].pad4 = 0;
    // The terminator is not counted: two caller items without a flag item give a count of 3, with
    // one a count of 2.
    list_->count = count;
    list_->pad4 = 0;
    return kOk;
  }
  const ParamList* list() const { return list_; }
  // 0, or -1 when the system refuses to free the copy.
  uint32_t Release() {
    uint32_t code = HtMemFree(block_);
    block_ = nullptr;
    list_ = nullptr;
    return code;
  }

 private:
  MemBlock block_ = nullptr;
  ParamList* list_ = nullptr;
};

uint32_t CreateAndLoad(const SepParams& privateSep, const HtConfig& config, const void* module, SepHolder** slot) {
  MemBlock block = nullptr;
  void* address = nullptr;
  uint32_t code = HtMemAllocLocked(sizeof(SepHolder), 1, &block, &address);
  if (code != kOk) return code;
  SepHolder* holder = static_cast<SepHolder*>(address);
  holder->block = block;
  // Set before creation, because creation, the chain and destruction all pick the kind by it.
  holder->isMode7 = privateSep.kind == kSepKindMode7 ? 1u : 0u;

  int32_t codeId = -1;
  code = holder->isMode7 ? Parts().Mode7().Create(privateSep, config, &codeId, &holder->mode7)
                         : Parts().Lut().Create(privateSep, config, &codeId, &holder->lut);
  // A failing creator has left no object, so only the holder is freed and the slot keeps its old
  // value.
  if (code != kOk) {
    HtMemFree(block);
    return code;
  }
  *slot = holder;

  code = RunResourceChain(module, &codeId, holder, SeparationStage);
  // The holder is not freed here: the slot already points to it, and destroying the instance would
  // free it a second time.
  if (code != kOk) return code;
  holder->info.isMode7 = holder->isMode7;
  if (holder->isMode7) {
    holder->info.mode7Record = Parts().Mode7().ParamRecord(holder->mode7);
  } else {
    holder->info.lutRecord = Parts().Lut().ParamRecord(holder->lut);
  }
  return kOk;
}

}  // namespace

uint32_t BuildSeparation(const SepParams& sep, uint32_t sepFlag, const HtConfig& config, const void* module,
                         SepHolder** slot) {
  // Lives only while the separation is built; readers copy what they keep.
  SepFlagRecord record{};
  // Only the low byte fits here, while sepFlagWhole keeps the full value: 257 is stored as 1 and
  // 257.
  record.sepFlag = static_cast<uint8_t>(sepFlag);
  record.resourceModule = module;
  record.config = &config;
  record.sepFlagWhole = sepFlag;

  PrivateParamList list;
  uint32_t code = list.Build(sep.paramList, &record);
  if (code != kOk) return code;
  SepParams privateSep = sep;
  privateSep.paramList = list.list();

  code = CreateAndLoad(privateSep, config, module, slot);
  // The list is released whether or not loading succeeded. If only this release fails, the
  // finished separation stays in the slot for the instance to destroy.
  uint32_t released = list.Release();
  return code != kOk ? code : released;
}

uint64_t SeparationWorkSize(const SepHolder& holder) {
  const uint64_t size =
      holder.isMode7 ? Parts().Mode7().WorkSize(holder.mode7) : Parts().Lut().WorkSize(holder.lut);
  return size + kHolderWorkSize;
}

uint32_t DestroySeparation(SepHolder* holder) {
  // The object goes first, as the pointer to it is kept in the holder's block.
  uint32_t code = holder->isMode7 ? Parts().Mode7().Destroy(holder->mode7) : Parts().Lut().Destroy(holder->lut);
  uint32_t released = HtMemFree(holder->block);
  return code != kOk ? code : released;
}

}  // namespace dithra

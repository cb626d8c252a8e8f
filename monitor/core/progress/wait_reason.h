// The rules of the wait-reason word that need no window and no thread: which
// reason the window deals with first, and which cleared bits go back to the
// progress interface.
#pragma once

#include <cstdint>

namespace pellark {

// The one reason the window handles next; 0 for an empty word.
uint32_t PickWaitReason(uint32_t word);

// The bits to write back to the interface when the window's word went from
// `before` to `after`: the bits it cleared, except a change of exactly 0x20
// or exactly 0x20000 (those the interface keeps to itself); 0 for none.
uint32_t WaitBitsToWriteBack(uint32_t before, uint32_t after);

}  // namespace pellark

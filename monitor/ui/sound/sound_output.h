// Where the status window's sounds go: PlaySoundW in the product, a
// recorder in tests (wine plays nothing, so the calls are what can be seen).
#pragma once

#include <windows.h>

#include "common/platform/seam.h"

namespace pellark {

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // PlaySoundW's arguments and result.
  virtual BOOL Play(const wchar_t* sound, HMODULE module, DWORD flags) = 0;
};
common::SeamSlot<SoundOutput>& SoundOutputSeam();

}  // namespace pellark

/*
 * Supplies the slot through which sounds are played, built over an implementation that passes its
 * arguments and result straight to and from PlaySoundW.
 */
#include "monitor/ui/sound/sound_output.h"

#include <mmsystem.h>

namespace pellark {
namespace {

class SystemSound : public SoundOutput {
 public:
  BOOL Play(const wchar_t* sound, HMODULE module, DWORD flags) override {
    return ::PlaySoundW(sound, module, flags);
  }
};

}  // namespace

common::SeamSlot<SoundOutput>& SoundOutputSeam() {
  // Constructed before the slot, which is given a reference to it.
  static SystemSound system;
  static common::SeamSlot<SoundOutput> slot(system);
  return slot;
}

}  // namespace pellark

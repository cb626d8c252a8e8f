// CSoundPlayer: the status window's notification sounds, WAVE resources of
// the sound library the model's profile names ("WAVRES" of the user's
// language section, beside the install folder), else of the resource
// library. Sounds start asynchronously and never wait for one another.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/unique_handle.h"

namespace pellark {

// Where the player looks: the profile, its language section, the install
// folder and the resource library to fall back on.
struct SoundLibraryPlace {
  std::wstring profile;
  std::wstring section;
  std::wstring install;
  HMODULE resourceModule = nullptr;
};

// The place for the monitor context's printer and the given model; a field
// that is not found stays empty.
SoundLibraryPlace FindSoundLibraryPlace(const std::wstring& model);

// The sound library's path: the install folder followed directly by the
// value, with nothing added between them.
std::wstring JoinSoundLibraryPath(const std::wstring& install, const std::wstring& value);

class CSoundPlayer {
 public:
  explicit CSoundPlayer(const SoundLibraryPlace& place);
  virtual ~CSoundPlayer();
  CSoundPlayer(const CSoundPlayer&) = delete;
  CSoundPlayer& operator=(const CSoundPlayer&) = delete;

  HMODULE GetSoundLibrary() const { return bLoaded ? hSoundLib : nullptr; }
  // Starts resource `id`; the call's result (0 when nothing is loaded).
  BOOL Play(int id);
  // Ends a sound that a successful play may still be sounding.
  void Stop();
  BOOL IsPlaying() const { return bPlaying; }

 private:
  common::UniqueModule ownLibrary_;  // the named sound library, when loaded
  int bLoaded = 0;
  HMODULE hSoundLib = nullptr;
  BOOL bPlaying = FALSE;
  // A play succeeded since the last stop: a later refused play (one sound
  // still playing) must not make the stop or the library's release forget it.
  bool sounding_ = false;
};

}  // namespace pellark

/*
 * Finds the library holding the notification sounds and plays its resources by id.
 * FindSoundLibraryPlace gathers the texts and the fallback module, the constructor turns them into
 * one module handle, and Play and Stop go through the output seam. A successful play sets
 * sounding_, which lets Stop purge once; the destructor stops first, before ownLibrary_ releases
 * the module.
 */
#include "monitor/ui/sound/sound_player.h"

#include <mmsystem.h>

#include "common/win32/library_loader.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/install/language.h"
#include "monitor/ui/sound/sound_output.h"

namespace pellark {

SoundLibraryPlace FindSoundLibraryPlace(const std::wstring& model) {
  SoundLibraryPlace place;
  CMonitorContext& context = GetMonitorContext();
  const CBaseInfo info = context.BaseInfo();
  place.resourceModule = context.GetResourceModule();
  if (!GetProfilePath(place.profile, info.DriverName, model, info.PrinterName)) return place;
  if (!SelectLanguageSection(place.profile, place.section)) place.section.clear();
  if (place.section.empty()) return place;
  if (!GetInstallPath(place.install, info.DriverName, model, info.PrinterName)) place.install.clear();
  return place;
}

std::wstring JoinSoundLibraryPath(const std::wstring& install, const std::wstring& value) {
  return install + value;
}

CSoundPlayer::CSoundPlayer(const SoundLibraryPlace& place) {
  // Any of the three texts missing leaves the player silent, even with a resource library at hand;
  // only a missing WAVRES value falls back to it.
  if (place.profile.empty() || place.section.empty() || place.install.empty()) return;
  // A value that fills the read buffer was cut: it counts as missing.
  const std::wstring value = ReadProfileText(place.profile, place.section.c_str(), L"WAVRES");
  if (!value.empty()) {
    ownLibrary_ = common::LoadOutsideModule(JoinSoundLibraryPath(place.install, value));
    hSoundLib = ownLibrary_.get();
  } else {
    hSoundLib = place.resourceModule;
  }
  // A named library that fails to load leaves the handle null, with no fallback.
  bLoaded = hSoundLib != nullptr;
}

CSoundPlayer::~CSoundPlayer() {
  // The library must not go while the system still plays from it.
  Stop();
}

BOOL CSoundPlayer::Play(int id) {
  if (!bLoaded) return FALSE;
  bPlaying = SoundOutputSeam().Active().Play(MAKEINTRESOURCEW(id), hSoundLib,
                                                  SND_RESOURCE | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC);
  if (bPlaying) sounding_ = true;
  return bPlaying;
}

void CSoundPlayer::Stop() {
  if (!bLoaded || !sounding_) return;
  SoundOutputSeam().Active().Play(nullptr, nullptr, SND_PURGE);
  sounding_ = false;
}

}  // namespace pellark

/*
 * Checks which library the sound player picks and which calls it makes to the sound output,
 * without a sound being heard. The fixture puts a recorder into the output seam for the length of
 * each test, finds the test printer's real profile and install folder, and writes small profiles
 * of its own where a test needs a special WAVRES value. A test builds a place, hands it to a
 * player and reads the recorded calls. Where the destructor's purge matters, the player lives in
 * an inner block, so that its last call is recorded before the counts are checked.
 */
#include "monitor/ui/sound/sound_player.h"

#include <gtest/gtest.h>
#include <mmsystem.h>

#include <fstream>
#include <string>
#include <vector>

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/install/language.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/sound/sound_output.h"
#include "testing/fixtures/printers/test_printers.h"

namespace {

using namespace pellark;

struct PlayCall {
  const wchar_t* sound;
  HMODULE module;
  DWORD flags;
  // Taken during the call, because the player may have freed the module by the time a test reads
  // the record.
  bool moduleStillLoaded;
};

// Records every call and answers with the queued results (then TRUE).
class RecordingSound : public SoundOutput {
 public:
  BOOL Play(const wchar_t* sound, HMODULE module, DWORD flags) override {
    wchar_t path[MAX_PATH];
    // The null check must come first: for a null module GetModuleFileNameW gives the path of the
    // running program, and a purge would be recorded as if it had named a loaded library.
    calls.push_back({sound, module, flags, module && ::GetModuleFileNameW(module, path, MAX_PATH) > 0});
    // Queued results are used up from the front: with {TRUE, FALSE} the first call gets TRUE, the
    // second FALSE, and the purge after them the default TRUE.
    if (results.empty()) return TRUE;
    BOOL r = results.front();
    results.erase(results.begin());
    return r;
  }
  std::vector<PlayCall> calls;
  std::vector<BOOL> results;
};

class SoundPlayerTest : public testing::Test {
 protected:
  // The expected paths come from the same lookups the player's place is built with, so the tests
  // hold wherever the fixture is installed.
  void SetUp() override {
    ASSERT_EQ(GetProfilePath(profile_, fixtures::kTestDriver, fixtures::kTestModelW, fixtures::kTestPrinterA), 1);
    ASSERT_EQ(GetInstallPath(install_, fixtures::kTestDriver, fixtures::kTestModelW, fixtures::kTestPrinterA), 1);
  }
  void TearDown() override {
    for (const std::wstring& f : files_) ::DeleteFileW(f.c_str());
  }
  // A profile of one language section "ENU" holding `lines`.
  std::wstring Profile(const std::string& lines) {
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    // The process id keeps parallel runs apart and the count of files keeps profiles within one
    // test apart: the first ends in _0.ini, the second in _1.ini. The stream closes when the
    // function returns, so the player reads a complete file.
    std::wstring path = std::wstring(folder) + L"snd" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                        std::to_wstring(files_.size()) + L".ini";
    std::ofstream out(path.c_str());
    out << "[ENU]\n" << lines << "\n";
    files_.push_back(path);
    return path;
  }
  SoundLibraryPlace Place(const std::wstring& profile, const std::wstring& install) {
    SoundLibraryPlace p;
    p.profile = profile;
    p.section = L"ENU";
    p.install = install;
    p.resourceModule = resource_;
    return p;
  }

  RecordingSound sound_;
  // Must stay below sound_: members are destroyed in reverse order, so the override goes before
  // the recorder it refers to.
  common::SeamSlot<SoundOutput>::Override use_{SoundOutputSeam(), sound_};
  // The test program itself plays the part of the resource library; a handle equal to it means
  // that the player fell back.
  HMODULE resource_ = ::GetModuleHandleW(nullptr);
  std::wstring profile_;
  std::wstring install_;
  std::vector<std::wstring> files_;
};

std::wstring ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(module, path, MAX_PATH);
  return path;
}

bool EndsWithNoCase(const std::wstring& text, const std::wstring& tail) {
  // The length is compared first, so that the start of the tail is not computed to lie before the
  // text.
  return text.size() >= tail.size() && _wcsicmp(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
}

TEST_F(SoundPlayerTest, FixtureModelPlaysFromItsSoundLibrary) {
  CSoundPlayer player(Place(profile_, install_));
  ASSERT_NE(player.GetSoundLibrary(), nullptr);
  EXPECT_NE(player.GetSoundLibrary(), resource_);
  EXPECT_TRUE(EndsWithNoCase(ModulePath(player.GetSoundLibrary()), std::wstring(L"\\") + fixtures::kSoundLibrary));
  EXPECT_NE(::FindResourceW(player.GetSoundLibrary(), MAKEINTRESOURCEW(IDW_SOUND_FIRST), L"WAVE"), nullptr);
  EXPECT_TRUE(player.Play(16003));
  ASSERT_EQ(sound_.calls.size(), 1u);
  // Compares the pointer values, since the id is packed into the pointer and there is no text
  // behind it to read.
  EXPECT_EQ(sound_.calls[0].sound, MAKEINTRESOURCEW(16003));
  EXPECT_EQ(sound_.calls[0].module, player.GetSoundLibrary());
  EXPECT_EQ(sound_.calls[0].flags, DWORD{SND_RESOURCE | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC});
}

TEST_F(SoundPlayerTest, ValueIsJoinedToTheInstallFolderAsItStands) {
  // The install folder without its last character and backslash ("...\RKVTest1\"
  // becomes "...\RKVTest"): the value "1\RKVSND.DLL" completes it.
  ASSERT_GT(install_.size(), 3u);
  const std::wstring cut = install_.substr(0, install_.size() - 2);
  const std::wstring value = install_.substr(install_.size() - 2) + fixtures::kSoundLibrary;
  EXPECT_EQ(JoinSoundLibraryPath(cut, value), install_ + fixtures::kSoundLibrary);
  // Each wide character is narrowed on its own, which keeps the value intact only while it is
  // plain ASCII.
  CSoundPlayer joined(Place(Profile("WAVRES=" + std::string(value.begin(), value.end())), cut));
  ASSERT_NE(joined.GetSoundLibrary(), nullptr);
  EXPECT_NE(joined.GetSoundLibrary(), resource_);

  // No separator is added: a folder without its backslash misses the file.
  const std::wstring bare = install_.substr(0, install_.size() - 1);
  // The file looked for is the folder's name run together with RKVSND.DLL. The load fails and, as
  // a value was given, the resource library does not step in.
  CSoundPlayer missing(Place(Profile("WAVRES=RKVSND.DLL"), bare));
  EXPECT_EQ(missing.GetSoundLibrary(), nullptr);
  EXPECT_FALSE(missing.Play(16000));
  EXPECT_TRUE(sound_.calls.empty());
}

TEST_F(SoundPlayerTest, WhereTheSoundsComeFrom) {
  struct Row {
    const char* name;
    std::string profileLines;  // "-": no profile
    bool section;
    bool install;
    int expect;  // 0 none, 1 resource library, 2 a library of its own
  };
  // The rows tell two kinds of absence apart: no usable WAVRES value gives the resource library,
  // while a missing file, profile, section or install folder gives no library at all.
  const std::vector<Row> rows = {
      {"no WAVRES: the resource library", "ResDll=RKVRES_E.DLL", true, true, 1},
      {"empty WAVRES: the resource library", "WAVRES=", true, true, 1},
      {"a value that fills the read buffer counts as missing", "WAVRES=" + std::string(300, 'x'), true, true, 1},
      {"WAVRES names a missing file", "WAVRES=NOSUCH.DLL", true, true, 0},
      {"no profile", "-", true, true, 0},
      {"no section", "WAVRES=RKVSND.DLL", false, true, 0},
      {"no install folder", "WAVRES=RKVSND.DLL", true, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // For "-" no file is written and the path stays empty, as when the profile lookup fails.
    SoundLibraryPlace place = Place(r.profileLines == "-" ? std::wstring() : Profile(r.profileLines), install_);
    if (!r.section) place.section.clear();
    if (!r.install) place.install.clear();
    CSoundPlayer player(place);
    switch (r.expect) {
      case 0:
        EXPECT_EQ(player.GetSoundLibrary(), nullptr);
        break;
      case 1:
        EXPECT_EQ(player.GetSoundLibrary(), resource_);
        break;
      default:
        EXPECT_NE(player.GetSoundLibrary(), nullptr);
        EXPECT_NE(player.GetSoundLibrary(), resource_);
    }
  }
}

TEST_F(SoundPlayerTest, StopOnlyAfterASoundStarted) {
  {
    CSoundPlayer player(Place(profile_, install_));
    sound_.results = {FALSE, FALSE};
    EXPECT_FALSE(player.Play(16000));
    EXPECT_FALSE(player.Play(16001));
    player.Stop();
  }
  // Two plays and nothing else: neither the explicit Stop nor the one in the destructor may reach
  // the output when no sound has started.
  ASSERT_EQ(sound_.calls.size(), 2u) << "no purge after only failed plays, nor at the end";
  EXPECT_NE(sound_.calls[1].flags & SND_RESOURCE, 0u);
}

TEST_F(SoundPlayerTest, RefusedPlayStillStopsTheSoundBeforeTheLibraryGoes) {
  {
    CSoundPlayer player(Place(profile_, install_));
    sound_.results = {TRUE, FALSE};  // the second is refused while the first plays
    EXPECT_TRUE(player.Play(16000));
    EXPECT_FALSE(player.Play(16001));
    EXPECT_FALSE(player.IsPlaying());
  }
  // Play, refused play, then the purge from the destructor. The refused play has reset IsPlaying,
  // so the purge must depend on the earlier success instead.
  ASSERT_EQ(sound_.calls.size(), 3u);
  const PlayCall& purge = sound_.calls[2];
  EXPECT_EQ(purge.sound, nullptr);
  EXPECT_EQ(purge.module, nullptr);
  EXPECT_EQ(purge.flags, DWORD{SND_PURGE});
  EXPECT_TRUE(sound_.calls[0].moduleStillLoaded);
  // The library was freed after the purge: its handle no longer names a file.
  EXPECT_EQ(ModulePath(sound_.calls[0].module), L"");
}

TEST_F(SoundPlayerTest, OneStopPerSound) {
  CSoundPlayer player(Place(profile_, install_));
  player.Play(16000);
  player.Stop();
  player.Stop();
  // The player is still alive here, so the two calls are the play and the first Stop; the second
  // Stop finds nothing sounding.
  ASSERT_EQ(sound_.calls.size(), 2u);
  EXPECT_EQ(sound_.calls[1].flags, DWORD{SND_PURGE});
}

TEST_F(SoundPlayerTest, PlaceOfTheContextPrinter) {
  // Fixes the user's language, so that the section is ENU whatever the machine is set to.
  FixedUserLanguage english(kUsEnglishLangId);
  common::SeamSlot<UserLanguageSource>::Override language(UserLanguageSeam(), english);
  ASSERT_GE(GetMonitorContext().SetPrinterInformation(fixtures::kTestPrinterA, fixtures::kTestDriver, L"LPT1:",
                                                      fixtures::kTestModelW, L"", L"", nullptr),
            0);
  SoundLibraryPlace place = FindSoundLibraryPlace(fixtures::kTestModelW);
  // The context outlives this test, so it is emptied again for the others. The place holds its own
  // copies of the texts and can be compared afterwards.
  GetMonitorContext().SetPrinterInformation(L"", L"", L"", L"", L"", L"", nullptr);
  EXPECT_EQ(place.profile, profile_);
  EXPECT_EQ(place.section, L"ENU");
  EXPECT_EQ(place.install, install_);
  EXPECT_NE(place.resourceModule, nullptr);
}

}  // namespace

// The monitor context under wine: the printer description's state moves
// (and that nothing of a former printer survives a failed or partial call),
// the model settings, the modules resources come from, and the file the
// process-wide bidirectional binding loads for the described printer.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "common/win32/unique_handle.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/bidi/duo_api_base.h"
#include "monitor/core/context/context_duo_source.h"
#include "monitor/core/context/export_call_view.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/context/redirection_binding.h"
#include "monitor/core/context/resource_modules.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/install/language.h"
#include "monitor/core/registry/redir_library.h"
#include "monitor/core/targets/target_records.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/sim_session.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

using namespace fixtures;
using pellark_test::Narrow;

// Gives the folder that holds the drivers' install folders, derived from the path where the first
// test driver's profile is found.
std::wstring DriverFolder() {
  std::wstring profile;
  GetProfilePath(profile, kTestDriver, kTestModelW, kTestPrinterA);
  // ...\RKVTest1\RKVPROF1.INI: two levels up.
  std::wstring folder = profile.substr(0, profile.rfind(L'\\'));
  // The first cut leaves the path ending in \RKVTest1, the second removes that name but keeps the
  // backslash before it, so a folder name can be appended directly.
  return folder.substr(0, folder.rfind(L'\\') + 1);
}

// Ends in a backslash too, so the tests append bare file names.
std::wstring Install(const wchar_t* folder) { return DriverFolder() + folder + L"\\"; }

// The small libraries the module tests load are expected beside the test program; full paths keep
// the loads independent of the current directory.
std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.rfind(L'\\') + 1);
}

// Removes the per-user printer targets before and after each test, so no test finds a record that
// another one made.
class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
  }
  void TearDown() override {
    // The kept binding belongs to the process and not to a test's context. Left in place, it would
    // hold its library loaded into the next test.
    ProcessRedirection().ReleaseKept();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
  }
  // Declared before the override that refers to it, so it is destroyed after the override has
  // ended.
  FixedUserLanguage english_{0x0409};
  // While this lives, the language lookup answers with the fixed language, whatever the user's own
  // setting is.
  common::SeamSlot<UserLanguageSource>::Override language_{UserLanguageSeam(), english_};
};

TEST_F(ContextTest, DescriptionOfAPrinterWithEverything) {
  CMonitorContext context;
  int created = -1;
  // The empty profile and resource paths make the description look both up; the expectations below
  // name the files it must find in the install folder.
  ASSERT_EQ(context.SetPrinterInformation(kTestPrinterA, kTestDriver, L"FILE:", kTestModelW, L"", L"", &created),
            kBaseInfoWithResource);
  const CBaseInfo info = context.BaseInfo();
  const std::wstring one = Install(kInstallFolder);
  EXPECT_EQ(info.PrinterName, kTestPrinterA);
  EXPECT_EQ(info.ProfileName, one + L"RKVPROF1.INI");
  EXPECT_EQ(info.ResourceName, one + L"RKVRES_E.DLL");
  EXPECT_EQ(info.BmpResName, one + L"RKVBMP.DLL");
  EXPECT_EQ(info.CurrentUserKey, std::wstring(kPrinterTargetsKey) + L"\\P0000000000000000");
  EXPECT_EQ(info.InstallPath, one);
  EXPECT_EQ(info.RkvDriverKey, L"Software\\NAVIR\\RKV3\\Driver\\RKV Test Driver");
  EXPECT_EQ(info.UtilityDllName, one + L"RKVUTY.DLL");
  EXPECT_EQ(context.IsEnablePrnInfo(), kBaseInfoWithResource);
  // The redirection stays bound for the driver.
  EXPECT_TRUE(RedirectionInUse());
  // The binding shows here although the context is a local one, because bindings are kept by the
  // process's holder. Its name must be the driver's, not the printer's.
  const auto kept = ProcessRedirection().Kept();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(Narrow(kept->name()), Narrow(kTestDriver));
}

// The unload gives the binding holder back: read afterwards it is gone (a
// static destructor or a thread's detach run after the library's entry
// finds no freed holder), and a later binding makes a new one that holds.
TEST_F(ContextTest, TheHolderGoesAtAnUnloadAndALaterBindingMakesANewOne) {
  // This is the only binding made here, so the release below finds no live binding left once it
  // has dropped the kept one, and can delete the holder.
  ASSERT_EQ(ProcessRedirection().Keep(kRedirByDriver, kTestDriver), 1);
  ASSERT_NE(HeldProcessRedirection(), nullptr);
  ReleaseProcessRedirection();
  EXPECT_EQ(HeldProcessRedirection(), nullptr) << "the holder reads as gone after the unload";
  // The module handle reads null only when the last reference has gone, so this also shows that no
  // other binding still held the library.
  EXPECT_EQ(::GetModuleHandleW(kRedirLibrary), nullptr) << "the kept binding's library went with it";
  // The new holder is recognised by being empty, not by its address: the allocator may hand out
  // the deleted holder's address again.
  RedirectionBinding& again = ProcessRedirection();
  ASSERT_EQ(HeldProcessRedirection(), &again) << "a later use reads the holder it made";
  EXPECT_EQ(again.Kept(), nullptr);
  EXPECT_EQ(again.LiveBindings(), 0);
  ASSERT_EQ(again.Keep(kRedirByDriver, kTestDriver), 1);
  const auto kept = ProcessRedirection().Kept();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(Narrow(kept->name()), Narrow(kTestDriver));
  EXPECT_NE(::GetModuleHandleW(kRedirLibrary), nullptr) << "the later binding loads its library again";
}

TEST_F(ContextTest, NothingOfAFormerPrinterSurvives) {
  CMonitorContext context;
  ASSERT_EQ(context.SetPrinterInformation(kTestPrinterA, kTestDriver, L"FILE:", kTestModelW, L"", L"", nullptr), 1);
  // Each row is a second description that fails or stays partial. Its state is checked twice, as
  // the call's answer and as the stored description's own state.
  struct Row {
    const char* name;
    const wchar_t* printer;
    const wchar_t* driver;
    const wchar_t* port;
    const wchar_t* model;
    int state;
    const wchar_t* keptPrinterName;  // names are only replaced by a complete call
  } rows[] = {
      {"empty port", kTestPrinterD, kTestDriver2, L"", kTestModel2W, kBaseInfoNotSet, kTestPrinterA},
      {"no profile", kTestPrinterE, kTestDriver3, L"FILE:", kTestModel3W, kBaseInfoNoResource, kTestPrinterE},
      {"redirection cannot be bound", kTestPrinterA, L"No Such Driver", L"FILE:", kTestModelW, kBaseInfoNotSet,
       kTestPrinterA},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Printer A is described in full again before each row, so every field checked below was
    // filled and an empty one shows that the second call cleared it.
    ASSERT_EQ(context.SetPrinterInformation(kTestPrinterA, kTestDriver, L"FILE:", kTestModelW, L"", L"", nullptr), 1);
    EXPECT_EQ(context.SetPrinterInformation(row.printer, row.driver, row.port, row.model, L"", L"", nullptr),
              row.state);
    const CBaseInfo info = context.BaseInfo();
    EXPECT_EQ(info.IsEnablePrnInfo(), row.state);
    EXPECT_EQ(info.PrinterName, row.keptPrinterName);
    // These must be empty in each row, also in the one that is complete enough to take over the
    // new printer's name.
    for (const std::wstring* field : {&info.ProfileName, &info.ResourceName, &info.BmpResName, &info.CurrentUserKey,
                                      &info.InstallPath, &info.UtilityDllName}) {
      EXPECT_EQ(*field, L"") << Narrow(*field);
    }
  }
}

TEST_F(ContextTest, GivenPathsAndAPrinterWithoutResources) {
  CMonitorContext context;
  int created = -1;
  // The profile is found but no resource library, which gives the middle state: the printer is
  // described, without resources.
  EXPECT_EQ(context.SetPrinterInformation(kTestPrinterF, kTestDriver4, L"FILE:", kTestModel4W, L"", L"", &created),
            kBaseInfoNoResource);
  EXPECT_EQ(created, 1);  // the per-model library wrote its defaults
  CBaseInfo info = context.BaseInfo();
  EXPECT_EQ(info.ProfileName, Install(kInstallFolder4) + L"RKVPROF4.INI");
  EXPECT_EQ(info.ResourceName, L"");
  EXPECT_EQ(info.BmpResName, L"");
  EXPECT_EQ(info.UtilityDllName, L"");
  // Both paths are given this time. They must come back unchanged, and the given resource path
  // alone lifts the state to the one with resources.
  EXPECT_EQ(context.SetPrinterInformation(kTestPrinterF, kTestDriver4, L"FILE:", kTestModel4W, L"C:\\given.ini",
                                          L"C:\\given.dll", &created),
            kBaseInfoWithResource);
  // The first call's record is still in the registry, since the targets are removed only between
  // tests.
  EXPECT_EQ(created, 0);  // found this time
  info = context.BaseInfo();
  EXPECT_EQ(info.ProfileName, L"C:\\given.ini");
  EXPECT_EQ(info.ResourceName, L"C:\\given.dll");
}

TEST_F(ContextTest, ModelSettingsFromTheProfile) {
  CMonitorContext context;
  // Nothing has been read yet, so these are the initial values of ModelSettings.
  ModelSettings s = context.Settings();
  EXPECT_EQ(s.INKCOLORNUM, 4);
  EXPECT_EQ(s.MaintenanceTankNum, 0);
  // The section is the model's name. 8 and 1 differ from the defaults 4 and 0, so they can only
  // come from the profile.
  context.ReadModelSettings(kTestModelW, Install(kInstallFolder) + L"RKVPROF1.INI");
  s = context.Settings();
  EXPECT_EQ(s.INKCOLORNUM, 8);
  EXPECT_EQ(s.MaintenanceTankNum, 1);
  EXPECT_EQ(s.SetupUtility, 0);
  EXPECT_EQ(s.InkTankViewCtrl, 0);
  // A section that is not there must bring the count back from 8 to 4; keeping 8 would show a
  // former model's number.
  context.ReadModelSettings(L"No Such Model", Install(kInstallFolder) + L"RKVPROF1.INI");
  EXPECT_EQ(context.Settings().INKCOLORNUM, 4);
  EXPECT_EQ(context.LastStatusNo(), -1);
  // Wine reports the NT platform.
  EXPECT_EQ(context.IsNt(), 1);
}

TEST_F(ContextTest, ResourceModulesForAnExportsScope) {
  // The process's context is needed here: ResourceModules installs its modules there, and a local
  // context would never see them.
  CMonitorContext& context = GetMonitorContext();
  const HMODULE own = context.GetModuleHandle();
  ASSERT_NE(own, nullptr);
  // With no module set, both getters fall back to the own module.
  EXPECT_EQ(context.GetResourceModule(), own);
  EXPECT_EQ(context.GetBitmapModule(), own);
  const std::wstring resource = ProgramFolder() + L"standin_qrx.dll";
  const std::wstring bitmap = ProgramFolder() + L"standin_lunvey.dll";
  {
    ResourceModules modules;
    ASSERT_TRUE(modules.Load(resource, bitmap, BitmapLibrary::kRequired));
    EXPECT_EQ(context.GetResourceModule(), ::GetModuleHandleW(L"standin_qrx.dll"));
    EXPECT_EQ(context.GetBitmapModule(), ::GetModuleHandleW(L"standin_lunvey.dll"));
  }
  // Null handles show that the libraries were freed with the block; the getter below must then no
  // longer name them.
  EXPECT_EQ(::GetModuleHandleW(L"standin_qrx.dll"), nullptr);
  EXPECT_EQ(::GetModuleHandleW(L"standin_lunvey.dll"), nullptr);
  EXPECT_EQ(context.GetResourceModule(), own);
  {
    ResourceModules modules;
    ASSERT_TRUE(modules.Load(resource, L"", BitmapLibrary::kOptional));
    EXPECT_EQ(context.GetBitmapModule(), context.GetResourceModule());  // no bitmap library: the resources
  }
  // Load can fail before anything is loaded, as in the first row, or after the resource library
  // has been loaded, as in the other two.
  struct Row {
    const char* name;
    std::wstring resource;
    std::wstring bitmap;
    BitmapLibrary rule;
  } rows[] = {
      {"resource library missing", ProgramFolder() + L"missing.dll", bitmap, BitmapLibrary::kOptional},
      {"required bitmap library not named", resource, L"", BitmapLibrary::kRequired},
      {"required bitmap library missing", resource, ProgramFolder() + L"missing.dll", BitmapLibrary::kRequired},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ResourceModules modules;
    // Load installs its scope as the last step, so a failed one must leave the modules in place
    // untouched.
    EXPECT_FALSE(modules.Load(row.resource, row.bitmap, row.rule));
    EXPECT_EQ(context.GetResourceModule(), own);
  }
  // In the last two rows the resource library had been loaded; the local handle in Load must have
  // freed it on the way out.
  EXPECT_EQ(::GetModuleHandleW(L"standin_qrx.dll"), nullptr);
}

TEST_F(ContextTest, BidirectionalLibraryOfTheDescribedPrinter) {
  // The second driver's library lives only in its install folder.
  CMonitorContext& context = GetMonitorContext();
  // Either state with a profile will do here; only a description that failed would make the rest
  // pointless.
  ASSERT_GE(context.SetPrinterInformation(kTestPrinterD, kTestDriver2, L"FILE:", kTestModel2W, L"", L"", nullptr), 0);
  EXPECT_EQ(ContextDuoLibrarySource().ConfiguredFile(), Install(kInstallFolder2) + L"DUOAPI4.DLL");
  // Started before the library is loaded, so that its log holds the attach line looked for below.
  pellark_test::SimSession session(sim::HealthyPrinter(kTestModel2));
  {
    // A separate instance, so the process-wide binding is left as it is.
    CDuoApiBase base(std::make_shared<ContextDuoLibrarySource>());
    EXPECT_EQ(base.Initialize(), 1);
    EXPECT_TRUE(base.IsLoaded());
  }
  const std::string log = session.Log().Text();
  // The log line carries the full path, which tells the file in the install folder from one of the
  // same name elsewhere.
  EXPECT_NE(log.find("attach " + Narrow(Install(kInstallFolder2) + L"DUOAPI4.DLL")), std::string::npos) << log;
  // A printer whose driver names no file: the configured file is empty.
  context.SetPrinterInformation(kTestPrinterF, kTestDriver4, L"FILE:", kTestModel4W, L"", L"", nullptr);
  EXPECT_EQ(ContextDuoLibrarySource().ConfiguredFile(), L"");
}

// Threads that describe printers and threads that read the description
// always see one printer's description whole, never a mixture.
TEST_F(ContextTest, DescriptionsAreReadWhole) {
  // None of the threads below is in an export call, so they all work on this context's one shared
  // description.
  CMonitorContext context;
  std::atomic<bool> mixed{false};
  std::atomic<int> reads{0};
  auto describe = [&](const wchar_t* printer, const wchar_t* driver, const wchar_t* model) {
    // Each round starts from a copy of whatever is stored, often the other printer's description,
    // so a value left over from it would show up as a mixture.
    for (int i = 0; i < 10; ++i) context.SetPrinterInformation(printer, driver, L"FILE:", model, L"", L"", nullptr);
  };
  auto read = [&] {
    for (int i = 0; i < 300; ++i) {
      const CBaseInfo info = context.BaseInfo();
      ++reads;
      // Nothing has been described yet. The read is counted all the same, which keeps the total
      // fixed.
      if (info.PrinterName.empty()) continue;
      const bool first = info.PrinterName == kTestPrinterA;
      const std::wstring profile = first ? L"RKVPROF1.INI" : L"RKVPROF4.INI";
      const std::wstring driverKey = first ? L"RKV Test Driver" : L"RKV Test Driver 4";
      // Profile, driver key and driver name must all belong to the printer the name says.
      const bool whole = info.ProfileName.find(profile) != std::wstring::npos &&
                         info.RkvDriverKey.find(driverKey) != std::wstring::npos &&
                         info.DriverName == (first ? kTestDriver : kTestDriver4);
      if (!whole) mixed = true;
    }
  };
  std::thread a(describe, kTestPrinterA, kTestDriver, kTestModelW);
  std::thread f(describe, kTestPrinterF, kTestDriver4, kTestModel4W);
  std::thread r1(read);
  std::thread r2(read);
  a.join();
  f.join();
  r1.join();
  r2.join();
  EXPECT_FALSE(mixed);
  // Two readers with 300 rounds each.
  EXPECT_EQ(reads, 600);
}

// What a thread outside every export call reads.
template <typename Read>
auto ReadOutsideACall(Read read) {
  // The new thread has no call view, so it reads the process-wide value. The join comes before the
  // return, so the value is complete when it is read.
  decltype(read()) value{};
  std::thread([&] { value = read(); }).join();
  return value;
}

// Each export call reads back the description and modules it set up,
// whatever a call on another thread sets meanwhile; the process-wide ones
// take every call's and, as scopes end in any order, never name a module
// a scope has freed.
TEST_F(ContextTest, EachCallReadsWhatItSetUp) {
  // The two calls overlap in a fixed order: the earlier scope begins, the later one begins on top
  // of it, the earlier one ends, then the later one.
  CMonitorContext& context = GetMonitorContext();
  // The test holds both libraries to its end, so the handles stay valid for comparing after the
  // scopes have gone.
  common::UniqueModule first(::LoadLibraryW((ProgramFolder() + L"standin_qrx.dll").c_str()));
  common::UniqueModule second(::LoadLibraryW((ProgramFolder() + L"standin_lunvey.dll").c_str()));
  ASSERT_TRUE(first && second);
  auto printerOutside = [&] { return ReadOutsideACall([&] { return context.BaseInfo().PrinterName; }); };
  auto resourceOutside = [&] { return ReadOutsideACall([&] { return context.GetResourceModule(); }); };
  // 1 means the earlier scope is in place, 2 that the later one is too, 3 that the earlier one has
  // ended. Each thread waits for the step the other one sets.
  std::atomic<int> step{0};
  auto await = [&](int wanted) {
    while (step.load() < wanted) std::this_thread::yield();
  };
  std::wstring earlierSaw;
  HMODULE earlierModule = nullptr;
  std::thread earlier([&] {
    ExportCallView call;
    context.SetPrinterInformation(kTestPrinterA, kTestDriver, L"FILE:", kTestModelW, L"", L"", nullptr);
    {
      ModuleSourceScope sources(context, ModuleSources{first.get(), nullptr});
      step = 1;
      await(2);
      // Process-wide, printer F and the second module are in place by now, so the right answers
      // can only come from this thread's call.
      earlierSaw = context.BaseInfo().PrinterName;
      earlierModule = context.GetResourceModule();
    }  // ends before the later call's scope
    step = 3;
  });
  await(1);
  {
    // Declared before the scope, so that it is still there when the scope's end gives the call its
    // former modules back.
    ExportCallView call;
    context.SetPrinterInformation(kTestPrinterF, kTestDriver4, L"FILE:", kTestModel4W, L"", L"", nullptr);
    ModuleSourceScope sources(context, ModuleSources{second.get(), nullptr});
    step = 2;
    await(3);
    // Joined before the two results are read, as they are plain variables written by that thread.
    earlier.join();
    EXPECT_EQ(Narrow(earlierSaw), Narrow(kTestPrinterA)) << "the earlier call's own description";
    EXPECT_EQ(earlierModule, first.get()) << "the earlier call's own module";
    EXPECT_EQ(context.BaseInfo().PrinterName, kTestPrinterF);
    EXPECT_EQ(context.GetResourceModule(), second.get());
    EXPECT_EQ(printerOutside(), kTestPrinterF) << "the description described last";
    // The earlier scope has ended underneath this one; its end must not bring back the modules it
    // had found.
    EXPECT_EQ(resourceOutside(), second.get()) << "the scope still in place";
  }
  // The later scope had found the first module, but that scope ended meanwhile, so what it found
  // is put back instead: no module, which reads as the own one.
  EXPECT_EQ(resourceOutside(), context.GetModuleHandle()) << "what was in place before either scope";
  // A description is not tied to a scope: the last one stays process-wide after its call has
  // ended.
  EXPECT_EQ(printerOutside(), kTestPrinterF);
}

// Each export call reads back the model settings it read itself, whatever
// a call on another thread reads meanwhile (a status window of another
// model); the process-wide settings are those read last.
TEST_F(ContextTest, EachCallReadsItsOwnModelSettings) {
  CMonitorContext context;
  const std::wstring profile = Install(kInstallFolder) + L"RKVPROF1.INI";
  std::atomic<int> step{0};
  auto await = [&](int wanted) {
    while (step.load() < wanted) std::this_thread::yield();
  };
  int32_t earlierSaw = 0;
  std::thread earlier([&] {
    ExportCallView call;
    // No section of this name exists, so this call reads the default 4, which can be told from the
    // other call's 8.
    context.ReadModelSettings(L"No Such Model", profile);
    step = 1;
    await(2);
    // The other call has stored 8 process-wide by now; 4 shows that this call's own settings are
    // read.
    earlierSaw = context.Settings().INKCOLORNUM;
  });
  await(1);
  {
    ExportCallView call;
    context.ReadModelSettings(kTestModelW, profile);
    step = 2;
    // The join makes the plain variable readable and ends the earlier call before the checks.
    earlier.join();
    EXPECT_EQ(earlierSaw, 4) << "the earlier call's own model, which has no section: the defaults";
    EXPECT_EQ(context.Settings().INKCOLORNUM, 8);
  }
  EXPECT_EQ(ReadOutsideACall([&] { return context.Settings().INKCOLORNUM; }), 8) << "the settings read last";
}

// A scope given only a resource module (a null bitmap module) takes the
// bitmap module its own call put in place, never the process-wide one,
// which another thread put there and frees when its scope ends.
TEST_F(ContextTest, ScopeWithoutABitmapTakesNoOtherThreadsModule) {
  CMonitorContext& context = GetMonitorContext();
  // Three different libraries, so the handle read tells its source: the first two belong to the
  // other thread's scope, the third is the resource module of the scope under test.
  common::UniqueModule first(::LoadLibraryW((ProgramFolder() + L"standin_qrx.dll").c_str()));
  common::UniqueModule second(::LoadLibraryW((ProgramFolder() + L"standin_lunvey.dll").c_str()));
  common::UniqueModule third(::LoadLibraryW((ProgramFolder() + L"talmirk32.dll").c_str()));
  ASSERT_TRUE(first && second && third);
  std::atomic<int> step{0};
  auto await = [&](int wanted) {
    while (step.load() < wanted) std::this_thread::yield();
  };
  // Another thread's scope puts its resource and bitmap modules in place
  // process-wide and holds them.
  std::thread other([&] {
    // Stays in place through all rows, since step 2 is set only after the loop. A scope that took
    // process-wide modules would therefore pick up the second library.
    ModuleSourceScope sources(context, ModuleSources{first.get(), second.get()});
    step = 1;
    await(2);
  });
  await(1);
  const struct {
    const char* name;
    bool inACall;            // the scope is made inside an export call
    HMODULE callsBitmap;     // a bitmap module that call put in place before
    HMODULE expectedBitmap;  // what pictures then come from
  } rows[] = {
      {"outside every call", false, nullptr, third.get()},
      {"in a call that put no bitmap module in place", true, nullptr, third.get()},
      {"in a call that put its own bitmap module in place", true, first.get(), first.get()},
  };
  // Each row runs on a thread of its own, so it starts in no call and with no scope.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    HMODULE read = nullptr;
    std::thread([&] {
      // Call, earlier scope and tested scope are declared in this order so that they end in
      // reverse, each scope while its call still lives.
      std::unique_ptr<ExportCallView> call;
      if (row.inACall) call = std::make_unique<ExportCallView>();
      std::unique_ptr<ModuleSourceScope> before;
      if (row.callsBitmap) {
        // Gives the call a bitmap module that is neither the other thread's nor the tested scope's
        // resource.
        before = std::make_unique<ModuleSourceScope>(context, ModuleSources{third.get(), row.callsBitmap});
      }
      // In the first two rows there is no bitmap module to take over, so pictures come from the
      // third library, the resource module. In the last row the call's own first library stays.
      ModuleSourceScope sources(context, third.get(), nullptr);
      read = context.GetBitmapModule();
    }).join();
    EXPECT_EQ(read, row.expectedBitmap);
  }
  // Only now may the other thread end its scope, before the libraries go at the end of the test.
  step = 2;
  other.join();
}

// Callers of the library see the bare numbers, so a changed value would break them even though
// this code still compiled. No fixture is used, as the test touches neither registry nor context.
TEST(ResultCodesTest, TheSharedTable) {
  struct Row {
    int code;
    int value;
  } rows[] = {
      {kResultFailure, -1},           {kResultNullArgument, -50},    {kResultEmptyPrinter, -51},
      {kResultNoDriver, -52},         {kResultDriverLookup, -53},    {kResultOtherModel, -55},
      {kResultNoProfile, -56},        {kResultBufferTooSmall, -57},  {kResultLevelUnsupported, -58},
      {kResultChipCheck, -59},        {kResultNoBidiLibrary, -60},   {kResultNoChannel, -61},
      {kResultDetailTooSmall, -62},   {kResultNoInk, -68},           {kResultRedirection, -69},
      {kResultNoResourceLibrary, -71}, {kResultInterfaceBusy, -72},  {kResultException, -99},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(row.code, row.value);
  }
}

}  // namespace
}  // namespace pellark

// The optional outside modules of the test printers' drivers, through their
// stand-ins: the QRX module and the resource library path, the settings
// library and the help file, the support-URL module and its size protocol.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "monitor/core/install/install_paths.h"
#include "monitor/core/install/language.h"
#include "monitor/core/install/lunvey_url.h"
#include "monitor/core/install/nvdm_module.h"
#include "monitor/core/install/qrx_module.h"
#include "monitor/core/install/res_path.h"
#include "monitor/core/install/tests/install_test_support.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

using namespace fixtures;
using install_test::DriverFolder;
using install_test::InstallFolder;
using pellark_test::Narrow;

// Environment variables for one test's scope.
class Env {
 public:
  // Stores the pointer to the name, not a copy, so a name must outlive this object; the callers
  // here pass literals. Setting one name again just overwrites the value and lists the name twice,
  // which the destructor copes with.
  Env& Set(const wchar_t* name, const std::wstring& value) {
    ::SetEnvironmentVariableW(name, value.c_str());
    names_.push_back(name);
    return *this;
  }
  // A null value removes a variable. What it held before Set is not restored, so an inner Env
  // leaves a name unset even when an outer one had set it.
  ~Env() {
    for (const wchar_t* name : names_) ::SetEnvironmentVariableW(name, nullptr);
  }

 private:
  std::vector<const wchar_t*> names_;
};

// The stand-ins' call log in a fresh folder.
class StandinLog {
 public:
  StandinLog() { env_.Set(L"STANDIN_LOG", folder_.File(L"standin.log")); }
  // Reads the file anew on each call, so a test sees the lines written up to that moment. A file
  // that does not open gives empty text, and Count then answers 0.
  std::string Text() const {
    std::ifstream in(Narrow(folder_.File(L"standin.log")));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int Count(const std::string& what) const {
    const std::string text = Text();
    int n = 0;
    // The search goes on one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

 private:
  // Declared before `env_`, which is built from it and destroyed first: the variable is gone
  // before the folder object is.
  pellark_test::TempFolder folder_;
  Env env_;
};

TEST(QrxModuleTest, LoadedFromTheInstallFolderAndInitialisedForTheDriver) {
  StandinLog log;
  {
    // The inner scope ends the module object before the log is read; the QRXUnInitialize line
    // counted below comes from its destructor.
    QrxModule qrx(kTestPrinterA, kTestDriver, kTestModelW);
    EXPECT_TRUE(qrx.IsLoaded());
    EXPECT_EQ(qrx.ModulePath(), InstallFolder(kInstallFolder) + L"RKVQRX.DLL");
    wchar_t path[MAX_PATH] = {};
    uint32_t size = MAX_PATH;
    EXPECT_EQ(qrx.GetUiResourcePath(path, &size), 0);  // the stand-in names nothing
  }
  const std::string text = log.Text();
  EXPECT_EQ(log.Count("QRXInitialize version=1 driver=RKV Test Driver datafile="), 1) << text;
  EXPECT_EQ(log.Count("RKVDRV1.INI reserved=-1 -> 1"), 1) << text;
  // The query and the release must both carry the same context value, which shows that the module
  // object keeps it between the calls.
  EXPECT_EQ(log.Count("QRXGetLibraryPath context=0x5152 section=User Mode Printer Driver Information "
                      "key=RKV3UIRESModuleI"),
            1)
      << text;
  EXPECT_EQ(log.Count("QRXUnInitialize context=0x5152"), 1) << text;
}

// The rows fail for different reasons but must look alike from outside: not loaded, a path query
// that answers 0, and no release call.
TEST(QrxModuleTest, NotUsedWhenMissingIncompleteOrRefusing) {
  struct Row {
    const char* name;
    const wchar_t* printer;
    const wchar_t* driver;
    const wchar_t* model;
    const wchar_t* init;
  } rows[] = {
      {"no QRXModuleI", kTestPrinterD, kTestDriver2, kTestModel2W, L"1"},
      {"module lacks an entry point", kTestPrinterF, kTestDriver4, kTestModel4W, L"1"},
      {"QRXInitialize answers 0", kTestPrinterA, kTestDriver, kTestModelW, L"0"},
      {"no install folder", kTestPrinterE, kTestDriver3, kTestModel3W, L"1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StandinLog log;
    Env env;
    // Just the refusing row sets "0". The others let the initialisation succeed, so their failure
    // can come from nothing but the printer, driver and model of the row.
    env.Set(L"STANDIN_QRX_INIT", row.init);
    {
      QrxModule qrx(row.printer, row.driver, row.model);
      EXPECT_FALSE(qrx.IsLoaded());
      wchar_t path[8] = {};
      uint32_t size = 8;
      EXPECT_EQ(qrx.GetUiResourcePath(path, &size), 0);
    }
    // Checked after the object's scope has ended, so a release from the destructor would show. A
    // refused QRXInitialize must not be paired with a release either.
    EXPECT_EQ(log.Count("QRXUnInitialize"), 0) << log.Text();
  }
}

TEST(ResPathTest, QrxModuleFirstThenTheProfile) {
  const std::wstring one = InstallFolder(kInstallFolder);
  // A profile serves as the module's answer because the first row just needs a path that exists;
  // it does not have to be a library.
  const std::wstring existing = one + L"RKVPROF1.INI";
  FixedUserLanguage english(0x0409);
  // Fixes the user language for the whole test, so the profile lookup picks RKVRES_E.DLL on any
  // machine. Declared after `english`, the override ends before the source it refers to.
  common::SeamSlot<UserLanguageSource>::Override use(UserLanguageSeam(), english);
  struct Row {
    const char* name;
    const wchar_t* qrxAnswer;  // null: the module names nothing
    const wchar_t* printer;
    const wchar_t* driver;
    const wchar_t* model;
    std::wstring expected;
  };
  const Row rows[] = {
      {"the module names an existing file", existing.c_str(), kTestPrinterA, kTestDriver, kTestModelW, existing},
      {"the module names a missing file", L"C:\\nowhere\\RES.DLL", kTestPrinterA, kTestDriver, kTestModelW,
       one + L"RKVRES_E.DLL"},
      {"the module names nothing", nullptr, kTestPrinterA, kTestDriver, kTestModelW, one + L"RKVRES_E.DLL"},
      {"no module: the resource library beside the profile", nullptr, kTestPrinterD, kTestDriver2, kTestModel2W,
       InstallFolder(kInstallFolder2) + L"RKVRES_E.DLL"},
      {"no language section", nullptr, kTestPrinterF, kTestDriver4, kTestModel4W, L""},
      {"no install folder", nullptr, kTestPrinterE, kTestDriver3, kTestModel3W, L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Made anew for each row, so one row's answer is removed before the next. Rows with a null
    // answer run without the variable.
    Env env;
    if (row.qrxAnswer) env.Set(L"STANDIN_QRX_RESOURCE", row.qrxAnswer);
    // Starting from old text proves that a failed lookup empties `out`; the last two rows expect
    // an empty string and the answer 0.
    std::wstring out = L"stale";
    EXPECT_EQ(GetResPath(out, row.driver, row.model, row.printer), row.expected.empty() ? 0 : 1);
    EXPECT_EQ(out, row.expected) << Narrow(out);
  }
  // The tray agent's lookup never asks the module.
  Env env;
  // Same printer, driver and model as the first row, where this answer won. With kProfileOnly the
  // result has to be the profile's library instead.
  env.Set(L"STANDIN_QRX_RESOURCE", existing.c_str());
  std::wstring out;
  EXPECT_EQ(GetResPath(out, kTestDriver, kTestModelW, kTestPrinterA, ResPathLookup::kProfileOnly), 1);
  EXPECT_EQ(out, one + L"RKVRES_E.DLL") << Narrow(out);
}

// Each object is a temporary that ends with its own statement, so no two of these modules are held
// at once.
TEST(NvdmModuleTest, BoundOnlyWithAllTwelveProcedures) {
  EXPECT_TRUE(CNvdmModule(kTestDriver, kTestModelW, kTestPrinterA, L"").IsLoaded());
  EXPECT_FALSE(CNvdmModule(kTestDriver4, kTestModel4W, kTestPrinterF, L"").IsLoaded());  // no NVDM_Close
  EXPECT_FALSE(CNvdmModule(kTestDriver3, kTestModel3W, kTestPrinterE, L"").IsLoaded());  // not in the system folder
}

// Tries the order of sources: the profile's entry wins, then the help file in the printer's driver
// information, and an unknown printer leaves an empty path.
TEST(NvdmModuleTest, HelpFileFromTheProfileElseTheDriversOwn) {
  FixedUserLanguage english(0x0409);
  common::SeamSlot<UserLanguageSource>::Override use(UserLanguageSeam(), english);
  const std::wstring one = InstallFolder(kInstallFolder);
  CNvdmModule nvdm(kTestDriver, kTestModelW, kTestPrinterA, L"");
  EXPECT_EQ(nvdm.GetHelpFilePath((one + L"RKVPROF1.INI").c_str()), one + L"RKVHELP.CHM");

  std::vector<unsigned char> buffer;
  // Must stop the test on failure, as the next line reads the buffer as a DRIVER_INFO_3W.
  ASSERT_TRUE(ReadPrinterDriverInfo3(kTestPrinterA, PrinterAccess::kUse, buffer) == SpoolerRead::kRead);
  const wchar_t* own = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data())->pHelpFile;
  // The help file pointer may be null, which a std::wstring cannot be built from. The copy also
  // stays valid apart from the buffer that the pointer leads into.
  const std::wstring driversOwn = own ? own : L"";
  EXPECT_EQ(nvdm.GetHelpFilePath(nullptr), driversOwn);
  // A profile without "VifHelpFile" (no language section at all).
  EXPECT_EQ(nvdm.GetHelpFilePath((InstallFolder(kInstallFolder4) + L"RKVPROF4.INI").c_str()), driversOwn);
  EXPECT_EQ(CNvdmModule(kTestDriver, kTestModelW, L"No Such Printer", L"").GetHelpFilePath(nullptr), L"");
}

TEST(LunveyUrlTest, ModelNameAndModulePathFromTheDriverDataFile) {
  CLunveyUrl first(kTestPrinterA);
  EXPECT_EQ(first.ModelName(), L"RKV T100 Series");
  EXPECT_EQ(first.GetDataFileName(), DriverFolder() + kDriverDataFile);
  std::wstring module;
  // This call answers 1 for success, the reverse of GetLunveyUrl, where 0 is success.
  EXPECT_EQ(first.GetUrlModulePath(module), 1);
  EXPECT_EQ(module, DriverFolder() + L"RKVURL32.DLL");

  CLunveyUrl second(kTestPrinterD);
  EXPECT_EQ(second.ModelName(), L"RKV T200 Device");  // the driver's own section
  EXPECT_EQ(second.GetUrlModulePath(module), 1);
  EXPECT_EQ(module, DriverFolder() + L"RKVURL.DLL");  // only the older key

  // `module` still holds the second printer's path here, so the empty result shows that a failed
  // lookup clears it.
  CLunveyUrl none(kTestPrinterE);
  EXPECT_EQ(none.GetUrlModulePath(module), 0);
  EXPECT_EQ(module, L"");
}

TEST(LunveyUrlTest, SizeProtocol) {
  StandinLog log;
  Env env;
  // The fixed part has 24 characters and the filler 16, which makes 40. With the terminator that
  // is 41 characters, or the 82 bytes expected below.
  const std::wstring url = L"https://support.invalid/" + std::wstring(16, L'u');
  ASSERT_EQ(url.size(), 40u);
  env.Set(L"STANDIN_LUNVEY_URL", url);
  CLunveyUrl lunvey(kTestPrinterA);
  wchar_t out[64] = {};
  // Sizes are in bytes: 50 has room for 25 characters, too few for the 41 needed. The first call
  // therefore answers 2, stores 82 and leaves the buffer empty; the second passes that 82 back and
  // succeeds.
  int32_t size = 50;
  EXPECT_EQ(lunvey.GetLunveyUrl(out, L"p", 3, &size), 2);
  EXPECT_EQ(size, 82);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(lunvey.GetLunveyUrl(out, L"p", 3, &size), 0);
  EXPECT_EQ(size, 82);
  EXPECT_EQ(std::wstring(out), url);
  // Both calls ask the module again, the one that just reports the size included, and each result
  // is released once.
  EXPECT_EQ(log.Count("XW_GetURLW category=3 model=RKV T100 Series parameter=p -> 40"), 2) << log.Text();
  EXPECT_EQ(log.Count("XW_freeW"), 2) << log.Text();
}

// The module states a length shorter than its text: the URL ends there.
TEST(LunveyUrlTest, TheUrlIsCutAtTheLengthTheModuleStates) {
  Env env;
  env.Set(L"STANDIN_LUNVEY_URL", L"https://support.invalid/page?extra");
  CLunveyUrl lunvey(kTestPrinterA);
  struct Row {
    const wchar_t* length;
    const wchar_t* expected;
  };
  // The text has 34 characters: 28 up to the end of "page" and 6 for "?extra". The last row states
  // the full length, so nothing is cut.
  const Row rows[] = {
      {L"28", L"https://support.invalid/page"}, {L"1", L"h"}, {L"34", L"https://support.invalid/page?extra"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(pellark_test::Narrow(row.length));
    env.Set(L"STANDIN_LUNVEY_LENGTH", row.length);
    wchar_t out[64];
    // With '#' in every cell, the comparison holds only if the call itself puts a terminator right
    // behind the cut.
    std::fill(std::begin(out), std::end(out), L'#');
    // Set again for each row, because the call replaces it with the bytes used: a length of 28
    // gives (28 + 1) * 2 = 58.
    int32_t size = sizeof out;
    ASSERT_EQ(lunvey.GetLunveyUrl(out, L"p", 3, &size), 0);
    EXPECT_EQ(std::wstring(out), row.expected);
    EXPECT_EQ(size, static_cast<int32_t>((std::wcslen(row.expected) + 1) * sizeof(wchar_t)));
  }
}

TEST(LunveyUrlTest, ModuleWithoutItsReleaseAndFailures) {
  StandinLog log;
  CLunveyUrl second(kTestPrinterD);
  wchar_t out[128] = {};
  int32_t size = sizeof out;
  EXPECT_EQ(second.GetLunveyUrl(out, L"x", 1, &size), 0);
  // STANDIN_LUNVEY_URL is not set here, so the answer shows what reached the module: model name,
  // category and parameter, in that order.
  EXPECT_EQ(std::wstring(out), L"https://support.invalid/RKV T200 Device/1/x");
  EXPECT_EQ(log.Count("XW_freeW"), 0) << log.Text();

  // The successful call above overwrote the size, so the full 128 characters are offered again;
  // the failures below are then not due to a small buffer.
  size = sizeof out;
  EXPECT_EQ(CLunveyUrl(kTestPrinterE).GetLunveyUrl(out, L"x", 1, &size), 1);
  EXPECT_EQ(CLunveyUrl(L"").GetLunveyUrl(out, L"x", 1, &size), 1);
  EXPECT_EQ(CLunveyUrl(L"No Such Printer").GetLunveyUrl(out, L"x", 1, &size), 1);
  // Uses the printer that has just succeeded, so the null size alone accounts for the 1.
  EXPECT_EQ(second.GetLunveyUrl(out, L"x", 1, nullptr), 1);
}

}  // namespace
}  // namespace pellark

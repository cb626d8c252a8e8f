// weftrun.dll as the colour back end sees it: loaded from disk, bound by
// ordinal and by name.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "def_text/weftrun.h"
#include "render/passes/api/pass_library_api.h"
#include "testing/fixtures/house_data/house_data.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/exports/export_table.h"
#include "testing/harness/weftrun/output_recorder.h"

namespace {

using namespace weftrun;
using weftrun_test::Hex;
using weftrun_test::OutputRecorder;

// MAKEINTRESOURCEA puts the ordinal into the low word of the name pointer, which GetProcAddress
// then reads as a number and not as text.
FARPROC ByOrdinal(HMODULE m, int ordinal) { return ::GetProcAddress(m, MAKEINTRESOURCEA(ordinal)); }

// Each test loads the library and binds every entry by ordinal. The pointers are good only while
// dll_ holds the module.
class WeftrunDll : public ::testing::Test {
 protected:
  void SetUp() override {
    dll_.reset(::LoadLibraryW((fixtures::ProgramFolder() + L"weftrun.dll").c_str()));
    // A fatal failure in SetUp keeps the test body from running, so no test calls through a null
    // pointer after a failed load.
    ASSERT_TRUE(dll_) << ::GetLastError();
    // The casts are unchecked: the function types must match the exports in parameters and calling
    // convention, or the calls break at run time.
    write = reinterpret_cast<FvWriteFn>(ByOrdinal(dll_.get(), kPassOrdinalWrite));
    init = reinterpret_cast<FvInitFn>(ByOrdinal(dll_.get(), kPassOrdinalInit));
    init2 = reinterpret_cast<FvInit2Fn>(ByOrdinal(dll_.get(), kPassOrdinalInit2));
    end = reinterpret_cast<FvEndFn>(ByOrdinal(dll_.get(), kPassOrdinalEnd));
    setOption = reinterpret_cast<FvSetOptionFn>(ByOrdinal(dll_.get(), kPassOrdinalSetOption));
    getValue = reinterpret_cast<FvGetValueFn>(ByOrdinal(dll_.get(), kPassOrdinalGetValue));
    memSize = reinterpret_cast<FvMemSizeFn>(ByOrdinal(dll_.get(), kPassOrdinalMemSize));
    uniKolt = reinterpret_cast<FvUniKoltFn>(ByOrdinal(dll_.get(), kPassOrdinalUniKolt));
    write2 = reinterpret_cast<FvWrite2Fn>(ByOrdinal(dll_.get(), kPassOrdinalWrite2));
  }

  common::UniqueModule dll_;
  FvWriteFn write = nullptr;
  FvInitFn init = nullptr;
  FvInit2Fn init2 = nullptr;
  FvEndFn end = nullptr;
  FvSetOptionFn setOption = nullptr;
  FvGetValueFn getValue = nullptr;
  FvMemSizeFn memSize = nullptr;
  FvUniKoltFn uniKolt = nullptr;
  FvWrite2Fn write2 = nullptr;
};

// Two checks from one parsed definition text: the loaded module's export table must match it, and
// so must the ordinal constants used for binding. A renumbered export fails here by name.
TEST_F(WeftrunDll, OrdinalsNamesAndAliasesReachTheSameEntries) {
  const std::vector<harness::DefExport> exports = harness::DefExportsOf(def_text::weftrun::kText);
  harness::ExpectExportTable(dll_.get(), exports);
  // The ordinals the colour back end binds are the ones the library exports.
  struct Row {
    const char* name;
    int ordinal;
  } rows[] = {{"FvWrite", kPassOrdinalWrite},         {"FvInit", kPassOrdinalInit},
              {"FvInit2", kPassOrdinalInit2},         {"FvEnd", kPassOrdinalEnd},
              {"FV_SetOption", kPassOrdinalSetOption}, {"FV_GetValue", kPassOrdinalGetValue},
              {"FV_MemSize", kPassOrdinalMemSize},     {"FV_UniKOLT", kPassOrdinalUniKolt},
              {"FvWrite2", kPassOrdinalWrite2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(harness::DefOrdinal(exports, r.name), r.ordinal);
  }
}

// One output call per command, with the filter's flush; the refused and the
// absorbed types reach nothing.
TEST_F(WeftrunDll, UniKoltSendsEachCommandThroughTheFilter) {
  OutputRecorder out;
  const std::vector<uint8_t> command = Hex("1B 28 76 02 00 01 00");
  for (int32_t type = 0; type < 24; ++type) {
    SCOPED_TRACE(type);
    // The recorder is kept for the whole loop, so each type is measured against the count before
    // it.
    size_t before = out.calls.size();
    int32_t result = uniKolt(&out.env, type, command.data(), static_cast<int32_t>(command.size()), 0x1234, nullptr);
    bool absorbed = type == 11 || type == 15 || type == 23;
    EXPECT_EQ(result, type == 2 ? 0 : 1);
    if (type == 2 || absorbed) {
      EXPECT_EQ(out.calls.size(), before);
      continue;
    }
    ASSERT_EQ(out.calls.size(), before + 1);
    EXPECT_EQ(out.calls.back().bytes, command);
    EXPECT_EQ(out.calls.back().flush, type == 12 ? 1 : 0);
  }
  // refuseCall counts calls from 1. Of the 24 types four send nothing, which leaves 20 recorded
  // calls, so this refuses the 21st, the one made next. Type 3 normally passes, so its 0 comes
  // from the procedure.
  out.refuseCall = static_cast<int>(out.calls.size()) + 1;
  EXPECT_EQ(uniKolt(&out.env, 3, command.data(), 7, 0, nullptr), 0);
}

// Type 12 is neither refused nor absorbed, so its 0 can come only from the missing environment or
// procedure.
TEST_F(WeftrunDll, UniKoltNeedsAnOutputProcedure) {
  const uint8_t cr = 0x0D;
  EXPECT_EQ(uniKolt(nullptr, 12, &cr, 1, 0, nullptr), 0);
  FvEnv env{};
  EXPECT_EQ(uniKolt(&env, 12, &cr, 1, 0, nullptr), 0);
}

TEST_F(WeftrunDll, NullStatesAndArguments) {
  EXPECT_EQ(end(nullptr), 1);
  int32_t value = 0;
  EXPECT_EQ(getValue(nullptr, 0, &value, 4), 0);
  EXPECT_EQ(setOption(nullptr, 0, 1), 0);
  FvBand band{};
  band.form = 1;
  EXPECT_EQ(write2(nullptr, &band, 0, 1, 0), 0);
  EXPECT_EQ(write(nullptr, nullptr, 1, 1, 1), 0);
  FvEnv env{};
  // A non-null start value that is no real state. It shows that a failed init2 writes null to the
  // caller's pointer and doesn't just leave it alone; init is checked the same way below.
  FvState* state = reinterpret_cast<FvState*>(&value);
  EXPECT_EQ(init2(&state, 1, 720, 720, 0, 0, 0, 100, 1000, &env, nullptr), 0);
  EXPECT_EQ(state, nullptr);
  state = reinterpret_cast<FvState*>(&value);
  EXPECT_EQ(init(&state, 1, 720, 720, 0, 0, 0, 100, 1000, nullptr), 0);
  EXPECT_EQ(state, nullptr);
  FvMemInfo info{};
  EXPECT_EQ(memSize(1, 720, 720, 0, 0, 100, nullptr, nullptr, &info), 0);
}

// The house set written as a real resource-only DLL: the tables are found
// through the module's own resources.
TEST_F(WeftrunDll, StatesFromTheHouseTablesInAResourceLibrary) {
  fixtures::ResourceLibraryBuilder library;
  house_data::AddHouseData(library, house_data::HouseInks::kEight);
  std::wstring path = fixtures::TempFilePath(L".dll");
  std::string error;
  ASSERT_TRUE(library.WriteDll(path, &error)) << error;
  {
    // Mapped as data, so no code of the file runs. The inner scope ends before the file is
    // deleted, because Windows won't delete a file that is still mapped.
    common::UniqueModule resources(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(resources);
    OutputRecorder out;
    out.env.module = resources.get();
    FvState* state = nullptr;
    // The line size of 1000 bytes given here is the limit that the option calls below run into.
    ASSERT_EQ(init2(&state, 8, 1440, 720, 0, 0xD0, 0, 1000, 5000, &out.env, nullptr), 1);
    ASSERT_NE(state, nullptr);
    uint16_t dotSize = 0;
    EXPECT_EQ(getValue(state, 4, &dotSize, 2), 1);
    EXPECT_EQ(dotSize, 0x10);
    // Same two-byte buffer as before, so only the size of the requested value differs.
    EXPECT_EQ(getValue(state, 2, &dotSize, 2), 0) << "a 32-bit value does not fit";
    EXPECT_EQ(setOption(state, 3, 4 * 1000), 1);  // two bits per dot: 1000 bytes
    // 4400 dots at two bits need 1100 bytes, more than the state's 1000-byte lines.
    EXPECT_EQ(setOption(state, 3, 4 * 1100), 0);
    EXPECT_EQ(end(state), 1);
    FvMemInfo info{};
    // Same mode and line size as the state above, so the measuring path is tried on tables already
    // known to load.
    EXPECT_EQ(memSize(8, 1440, 720, 0, 0xD0, 1000, &out.env, nullptr, &info), 1);
    EXPECT_GT(info.lineData, info.fixed);
    // The pass buffer size is a whole number of 64 KiB units.
    EXPECT_EQ(info.passBuffer % 65536, 0u);
    // A second state from the same tables shows that ending the first left the module usable.
    EXPECT_EQ(init2(&state, 8, 1440, 720, 0, 0xD0, 0, 1000, 5000, &out.env, nullptr), 1);
    EXPECT_EQ(end(state), 1);
    // Only the module changes between this call and the one that succeeded, so the failure comes
    // from the tables being out of reach.
    out.env.module = nullptr;
    EXPECT_EQ(init2(&state, 8, 1440, 720, 0, 0xD0, 0, 1000, 5000, &out.env, nullptr), 0);
    // Creating, querying, measuring and ending states sends nothing to the output as long as no
    // band is written.
    EXPECT_TRUE(out.calls.empty());
  }
  ::DeleteFileW(path.c_str());
}

}  // namespace

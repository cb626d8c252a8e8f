// The stand-ins' log forms that the jobs through chromel.dll do not reach
// with the fixture profile, called directly: parameter items that carry a
// whole file (size and hash) or a value, a null item, and pass lines with a
// missing plane, line by line through a pair.
#include <windows.h>

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "common/file_item_data.h"
#include "common/win32/unique_handle.h"
#include "render/backend/bindings/halftone_library_api.h"
#include "render/backend/bindings/pass_library_api.h"
#include "testing/harness/chromel/stand_in_support.h"
#include "testing/doubles/support/log_hash.h"

namespace {

using chromel::testing_support::CallLog;
using chromel::testing_support::StandInPath;

std::string Hash(const uint8_t* bytes, size_t size) {
  char text[16];
  std::snprintf(text, sizeof text, "%08" PRIX32, doubles::LogHash(bytes, size));
  return text;
}

// Output callback for the pass library: it drops what it is given and returns 1. It touches none
// of its arguments, so the null pointers beside it in FvEnv do not matter to it.
int32_t CHROMEL_WINAPI AcceptAll(const void*, int32_t, int32_t, void*) { return 1; }

// Owns the loaded DLL. Pointers from Get are good only while this object lives, and ok() has to be
// checked first because a failed load leaves it empty.
class Module {
 public:
  explicit Module(const char* file) : module_(::LoadLibraryA(StandInPath(file).c_str())) {}
  template <typename Fn>
  Fn Get(int ordinal) const {
    // MAKEINTRESOURCEA passes the ordinal in place of a name, and an ordinal that is not exported
    // gives null. Nothing checks Fn against the export, so its signature and calling convention
    // must be right.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module_.get(), MAKEINTRESOURCEA(ordinal))));
  }
  bool ok() const { return static_cast<bool>(module_); }

 private:
  common::UniqueModule module_;
};

TEST(StandInLogForms, ParamItemsOfEveryForm) {
  CallLog log;
  Module library("standin_halftone.dll");
  ASSERT_TRUE(library.ok());
  auto init = library.Get<chromel::NvhtInitFn>(chromel::kHalftoneOrdinalInit);
  auto end = library.Get<chromel::NvhtEndFn>(chromel::kHalftoneOrdinalEnd);
  ASSERT_NE(init, nullptr);

  const uint8_t curve[] = {1, 2, 3, 4, 5};
  const uint8_t calibration[] = {9, 8, 7};
  const common::FileItemData curveItem{sizeof curve, curve};
  const common::FileItemData calibrationItem{sizeof calibration, calibration};
  // Used by two items to show two forms: 1024 logs the number itself, while 288 logs only the
  // address.
  const int32_t value = -7;
  struct {
    int32_t count;
    uint32_t pad4;
    chromel::ParamItem items[6];
  } list = {5, 0, {{256, 0, &curveItem}, {544, 0, &calibrationItem}, {512, 0, nullptr}, {1024, 0, &value},
                   {288, 0, &value}, {0, 0, nullptr}}};
  chromel::HtConfig config{};
  config.inkSet = 1;
  config.outBits = 2;
  chromel::SepParams sep{};
  sep.kind = 7;
  // The library reads the local struct as a ParamList, so count, padding and items must keep that
  // layout.
  sep.paramList = reinterpret_cast<const chromel::ParamList*>(&list);
  chromel::InitParams params{};
  params.sep1 = &sep;
  params.config = &config;
  uint64_t handle = 0;
  ASSERT_EQ(init(&handle, 1, &params), 0u);
  end(handle);

  char address[32];
  // The address differs from run to run, so the expected text is made from the variable itself.
  std::snprintf(address, sizeof address, "@0x%" PRIXPTR, reinterpret_cast<uintptr_t>(&value));
  const std::vector<std::string> lists = log.Lines("halftone-init call=1 ParamList1 ");
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0], "halftone-init call=1 ParamList1 count=5 items=256:size=5,hash=" + Hash(curve, sizeof curve) +
                          ",544:size=3,hash=" + Hash(calibration, sizeof calibration) + ",512:null,1024:=-7,288:" +
                          address + ",0");
  // Only sep1 was set; the zeroed params leave the second set null, which the log reports as
  // absent.
  EXPECT_EQ(log.Lines("halftone-init call=1 SepParams2 absent").size(), 1u);
}

TEST(StandInLogForms, PassLinesOfAPairAndOfASkip) {
  CallLog log;
  Module library("standin_pass.dll");
  ASSERT_TRUE(library.ok());
  auto init2 = library.Get<chromel::FvInit2Fn>(chromel::kPassOrdinalInit2);
  auto write2 = library.Get<chromel::FvWrite2Fn>(chromel::kPassOrdinalWrite2);
  auto end = library.Get<chromel::FvEndFn>(chromel::kPassOrdinalEnd);
  ASSERT_NE(write2, nullptr);
  const chromel::FvEnv env{nullptr, nullptr, AcceptAll, 3000, 0};
  chromel::FvState* state = nullptr;
  ASSERT_EQ(init2(&state, 1, 720, 720, 0, 0, 0, 4, 100, &env, nullptr), 1);

  // Two planes of a line pair (4 bytes a line), the second ink missing.
  uint8_t ink0[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t ink2[8] = {0, 0, 0, 0, 9, 9, 9, 9};
  chromel::FvLines lines{};
  lines.lineBytes = 4;
  lines.firstLine = 10;
  lines.lineCount = 2;
  lines.planes[0] = ink0;
  lines.planes[2] = ink2;
  const chromel::FvBand band{1, 0, &lines};
  EXPECT_EQ(write2(state, &band, 0, 1, 0), 1);
  chromel::FvLines skip{};
  skip.lineBytes = 4;
  // Carries on right after the pair: 10 + 2 = 12.
  skip.firstLine = 12;
  skip.lineCount = 30;
  const chromel::FvBand skipBand{1, 0, &skip};
  // The last argument marks the band as blank, so it needs no planes and its 30 lines are logged
  // as a single entry.
  EXPECT_EQ(write2(state, &skipBand, 0, 1, 1), 1);
  EXPECT_EQ(end(state), 1);

  // Compares the whole list, so an extra line or a changed order fails as well.
  EXPECT_EQ(log.Lines("pass-line "),
            (std::vector<std::string>{"pass-line y=10 planes=" + Hash(ink0, 4) + ",null," + Hash(ink2, 4),
                                      "pass-line y=11 planes=" + Hash(ink0 + 4, 4) + ",null," + Hash(ink2 + 4, 4),
                                      "pass-line y=12 count=30 blank"}));
}

}  // namespace

// A tagged job through chromel.dll and the project's dithra.dll on the
// kind-7 house set: page intent 7 takes the second engine, whose table
// block (GetHtData) the back end must send as it stands in the "slut"
// command. The block is read back by the independent HtData2 reader and
// compared byte for byte with what dithra.dll gives a caller directly for
// the same print mode.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "render/backend/dll/chromel_exports.h"
#include "render/halftone/api/halftone_library_api.h"
#include "testing/fixtures/house_data/kind7_set.h"
#include "testing/fixtures/selection_tables/profiles.h"
#include "testing/harness/caller/env_libraries.h"
#include "testing/harness/caller/record_image.h"
#include "testing/harness/caller/write_recorder.h"
#include "testing/harness/chromel/chromel_module.h"
#include "testing/harness/chromel/round_trip_pages.h"
#include "testing/harness/chromel/stand_in_support.h"
#include "testing/harness/chromel/temp_resource_library.h"
#include "testing/harness/dithra/ht_data2_reader.h"
#include "testing/harness/stream/packet_stream.h"
#include "testing/harness/stream/tagged_reader.h"

namespace {

using chromel::testing_support::StandInPath;
using namespace chromel::tagged_test::pages;

constexpr uint32_t kFlags1Tagged = 1u << 11;
constexpr uint32_t kFlags2Framing = 1u << 1;
constexpr uint32_t kFlags2Required = 1u << 31;
// Tone settings as the caller passes them: a count, then the nine values
// (toning a and b, gamma, level, contrast, low, high, density, scale flag).
constexpr int32_t kToneSettings[10] = {1, 0, 0, 10, 0, 0, 0, 0, 0, 0};

fixtures::ResourceLibraryBuilder ProfileWithKind7Data() {
  fixtures::ResourceLibraryBuilder library;
  fixtures::AddStandardProfile(library);
  house_data::AddKind7HouseData(library);
  return library;
}

// The "slut" command's data of a one-page eight-ink tagged job.
std::vector<uint8_t> TableBlockSentFor(int32_t bitsPerDot, const std::string& resources) {
  caller::ChromelModule chromel{caller::ChromelBesideProgram()};
  EXPECT_TRUE(chromel.ok()) << chromel.error();
  if (!chromel.ok()) return {};
  caller::WriteRecorder recorder;
  caller::EnvLibraries libraries{StandInPath("dithra.dll"), "", resources};
  const chromel::JobEnv env = libraries.Env(recorder);

  const SourcePage source = Pattern(64, 32, 4);
  chromel::JobDesc desc = caller::HalfResolutionJobDesc(64, 32);
  desc.colourType = 2;
  desc.colourMode = 9;
  desc.key11 = 9;
  desc.bitsPerDot = bitsPerDot;
  desc.wideImageWidth = 64;
  desc.wideImageLength = 32;
  desc.mediaCode = 1;
  desc.flags1 = kFlags1Tagged;
  desc.flags2 = kFlags2Required | kFlags2Framing;
  chromel::PageDesc page = caller::DefaultPageDesc();
  page.intent = dithra::kSepKindMode7;
  page.toneSettings = kToneSettings;

  void* job = nullptr;
  EXPECT_EQ(chromel.initJob(&job, &desc, &env), 0);
  if (!job) return {};
  EXPECT_EQ(chromel.initPage(job, &page), 0);
  const CallerBand band = MakeBand(source, desc.colourType, 0, 32, 0);
  const chromel::BandRect clip{0, 0, band.rect.right, band.rect.bottom - band.rect.top};
  const chromel::BandBitmap bitmap{band.stride, 0, band.pixels.data()};
  const chromel::BandOffset offset{0, 0, 0};
  EXPECT_EQ(chromel.bandOut(job, &clip, &bitmap, nullptr, &band.rect, &offset), 0);
  EXPECT_EQ(chromel.terminatePage(job), 0);
  EXPECT_EQ(chromel.destroyJob(job), 0);

  const std::vector<uint8_t> stream = recorder.Accepted();
  stream::PacketStream packets;
  std::vector<stream::TaggedItem> items;
  std::string error;
  EXPECT_TRUE(stream::ReadPacketStream(stream.data(), stream.size(), packets, &error)) << error;
  const std::vector<uint8_t> payload = packets.Payload();
  EXPECT_TRUE(stream::SplitTagged(payload.data(), payload.size(), items, &error)) << error;
  const auto slut = std::find_if(items.begin(), items.end(), [](const stream::TaggedItem& item) {
    return item.kind == stream::TaggedItem::Kind::kCommand && item.command.name == "slut";
  });
  EXPECT_NE(slut, items.end());
  return slut == items.end() ? std::vector<uint8_t>{} : slut->command.data;
}

// What dithra.dll itself gives for the job's print mode: eight inks (set 9),
// 720 x 720 dpi, halftone mode 1, and the media value the standard profile
// gives its medium 1: PLAIN with two-bit dots, MATTE with one-bit dots.
std::vector<uint8_t> TableBlockOfDithra(int32_t bitsPerDot, const std::string& resources) {
  common::UniqueModule dithraDll(::LoadLibraryA(StandInPath("dithra.dll").c_str()));
  common::UniqueModule data(::LoadLibraryExA(resources.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  EXPECT_TRUE(dithraDll && data);
  if (!dithraDll || !data) return {};
  auto init = reinterpret_cast<dithra::NvhtInitFn>(
      ::GetProcAddress(dithraDll.get(), MAKEINTRESOURCEA(dithra::kHalftoneOrdinalInit)));
  auto end = reinterpret_cast<dithra::NvhtEndFn>(
      ::GetProcAddress(dithraDll.get(), MAKEINTRESOURCEA(dithra::kHalftoneOrdinalEnd)));
  auto getHtData = reinterpret_cast<dithra::GetHtDataFn>(
      ::GetProcAddress(dithraDll.get(), MAKEINTRESOURCEA(dithra::kHalftoneOrdinalGetHtData)));
  EXPECT_TRUE(init && end && getHtData);
  if (!init || !end || !getHtData) return {};

  dithra::SepParams sep{};
  sep.kind = dithra::kSepKindMode7;
  sep.mediaCode = house_data::kKind7MediaBase + (bitsPerDot == 2 ? 0 : 1);
  sep.toneParams = &kToneSettings[1];
  dithra::HtConfig config{};
  config.mode = 1;
  config.colourType = 1;
  config.inkSet = 9;
  config.resX = config.resY = 720;
  config.outBits = static_cast<uint32_t>(bitsPerDot);
  config.maxWidth = 64;
  dithra::InitParams params{};
  params.sep1 = &sep;
  params.config = &config;
  params.resourceModule = data.get();
  uint64_t handle = 0;
  EXPECT_EQ(init(&handle, 1, &params), 0u);
  if (handle == 0) return {};
  uint32_t size = 0;
  const auto* block = static_cast<const uint8_t*>(getHtData(handle, &size));
  std::vector<uint8_t> out;
  if (block != nullptr) out.assign(block, block + size);
  end(handle);
  return out;
}

TEST(TaggedKind7Dll, TheSecondEnginesTableBlockGoesOutAsItStands) {
  caller::TempResourceLibrary resources(ProfileWithKind7Data());
  ASSERT_TRUE(resources.ok()) << resources.error();
  for (int32_t bits : {1, 2}) {
    SCOPED_TRACE("bits per dot " + std::to_string(bits));
    const std::vector<uint8_t> sent = TableBlockSentFor(bits, resources.path());
    ASSERT_FALSE(sent.empty());
    dithra_test::HtData2Reader reader;
    dithra_test::HtData2 block;
    EXPECT_TRUE(reader.Read(sent.data(), sent.size(), &block)) << reader.error;
    EXPECT_EQ(block.inkSet, 9);
    EXPECT_EQ(block.valuesPerLevel, bits == 2 ? 3u : 1u);
    EXPECT_EQ(sent, TableBlockOfDithra(bits, resources.path()));
  }
}

}  // namespace

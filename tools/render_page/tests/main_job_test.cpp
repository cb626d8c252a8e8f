// The main job on the project's own libraries under wine: a grey ramp goes
// through chromel.dll, dithra.dll and weftrun.dll, and the stream read back
// by the raster reader must carry ink that grows with the grey.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <string>
#include <vector>

#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/fixtures/selection_tables/profiles.h"
#include "testing/harness/chromel/chromel_module.h"
#include "testing/harness/chromel/temp_resource_library.h"
#include "testing/harness/raster/raster_reader.h"
#include "testing/harness/stream/packet_stream.h"
#include "tools/house_data/house_data.h"
#include "tools/render_page/library_choice.h"
#include "tools/render_page/page_job.h"

namespace {

using render_page::PageImage;

TEST(MainJob, AGreyRampPrintsMoreInkWhereItIsDarker) {
  const render_page::LibraryChoice choice = render_page::LibrariesBesideProgram();
  if (!choice.halftone.ownBuilt || !choice.pass.ownBuilt) GTEST_SKIP() << "the project's libraries are not built";
  caller::ChromelModule chromel(caller::ChromelBesideProgram());
  ASSERT_TRUE(chromel.ok()) << chromel.error();
  fixtures::ResourceLibraryBuilder profile;
  fixtures::AddStandardProfile(profile);
  house_data::AddHouseData(profile, house_data::HouseInks::kFour);
  caller::TempResourceLibrary resources(profile);
  ASSERT_TRUE(resources.ok()) << resources.error();

  // White on the left to black on the right, 8 steps of 32 pixels, as RGB.
  PageImage image;
  image.width = 256;
  image.height = 96;
  image.channels = 3;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height * 3);
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        image.pixels[(static_cast<size_t>(y) * image.width + x) * 3 + c] = static_cast<uint8_t>(255 - (x / 32) * 255 / 7);
      }
    }
  }
  render_page::JobLibraries libraries{choice.halftone.own, choice.pass.own, resources.path()};
  const render_page::PageJobResult job = render_page::RenderPage(chromel, image, libraries);
  ASSERT_EQ(job.code, 0) << job.failedCall;

  stream::PacketStream packets;
  std::string error;
  ASSERT_TRUE(stream::ReadPacketStream(job.stream.data(), job.stream.size(), packets, &error)) << error;
  const std::vector<uint8_t> payload = packets.Payload();
  raster::ReaderSetup setup;
  setup.bitsPerDot = 2;
  std::vector<raster::RasterPage> pages;
  ASSERT_TRUE(raster::ReadRaster(payload.data(), payload.size(), setup, pages, &error)) << error;
  ASSERT_FALSE(pages.empty());
  // Ink coverage per step of 64 dot columns (720 dpi): the dot positions
  // that carry ink of any plane. It must grow from white to black.
  std::vector<std::set<std::pair<int32_t, int32_t>>> covered(8);
  for (const raster::Dot& d : pages[0].dots) {
    const int32_t step = std::get<2>(d) / 64;
    if (step >= 0 && step < 8) covered[static_cast<size_t>(step)].emplace(std::get<1>(d), std::get<2>(d));
  }
  std::string shown;
  for (const auto& c : covered) shown += std::to_string(c.size()) + " ";
  EXPECT_LT(covered[0].size(), covered[7].size() / 4) << shown;
  for (size_t s = 1; s < covered.size(); ++s) {
    EXPECT_GE(covered[s].size(), covered[s - 1].size()) << "step " << s << ": " << shown;
  }
}

}  // namespace

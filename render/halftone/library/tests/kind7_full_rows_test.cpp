// Kind-7 print modes whose dot tables have every row at the block's full
// scale, through the library's interface: in every version and shift mode
// NvhtInit takes them and a band prints a dot at every pixel the matrix
// decides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform/resources.h"
#include "render/halftone/library/entry_points.h"
#include "testing/fixtures/dot_tables/dot_table_writer.h"
#include "testing/fixtures/halftone_data/halftone_data_builder.h"
#include "testing/fixtures/house_data/kind7_set.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"

namespace dithra {
namespace {

constexpr uint32_t kWidth = 64;

// A block of the given form whose every row is `cell`, for every ink of set 9.
std::vector<uint8_t> Block(uint32_t version, int16_t extraBits, int16_t rescale, const fixtures::DotCell& cell) {
  fixtures::DotTableSpec spec;
  spec.version = version;
  spec.width = extraBits == 0 ? 8 : 16;
  spec.extraBits = extraBits;
  spec.rescale = rescale;
  spec.cell = cell;
  for (uint8_t code : {1, 2, 3, 0, 4, 5, 7, 11}) {
    fixtures::DotInkSpec ink;
    ink.code = code;
    ink.cell = cell;
    spec.inks.push_back(ink);
  }
  return fixtures::WriteDotTableBlock(spec);
}

// The two-bit code of pixel p of a plane line.
uint32_t CodeAt(const std::vector<uint8_t>& line, uint32_t p) { return line[p / 4] >> (6 - 2 * (p % 4)) & 3u; }

struct Band {
  std::vector<uint8_t> out[2];
};

// One two-line band of a grey ramp from x 0 on line 0, through an instance
// of the print mode; the init's and the band's results in *init and *band.
Band RunBand(const void* module, uint32_t mode, uint32_t outBits, uint32_t* init, uint32_t* band) {
  const int32_t tone[9] = {0, 0, 10, 0, 0, 0, 0, 0, 0};
  SepParams sep{};
  sep.kind = house_data::kKind7DocType;
  sep.mediaCode = house_data::kKind7MediaBase;  // PLAIN: no caller's items, no calibration
  sep.toneParams = tone;
  HtConfig config{};
  config.mode = mode;
  config.colourType = 1;
  config.inkSet = 9;
  config.resX = config.resY = 720;
  config.outBits = outBits;
  config.maxWidth = kWidth;
  InitParams params{};
  params.sep1 = &sep;
  params.config = &config;
  params.resourceModule = module;
  Band b;
  uint64_t handle = 0;
  *init = NvhtInit(&handle, 1, &params);
  *band = ~0u;
  if (*init != 0) return b;
  const uint32_t stride = (kWidth * outBits + 7) / 8;
  std::vector<uint8_t> in[2];
  uint8_t* inLines[2];
  uint8_t* outLines[2];
  for (int l = 0; l < 2; ++l) {
    in[l].resize(4 * kWidth);
    for (uint32_t x = 0; x < kWidth; ++x) {
      const uint8_t g = static_cast<uint8_t>(x * 4 + l);
      in[l][4 * x] = in[l][4 * x + 1] = in[l][4 * x + 2] = g;
    }
    b.out[l].assign(8 * stride, 0);
    inLines[l] = in[l].data();
    outLines[l] = b.out[l].data();
  }
  *band = Halftone(handle, inLines, outLines, stride, 0, kWidth, 0, 2, 0, 0, 0);
  EXPECT_EQ(NvhtEnd(handle), 0u);
  return b;
}

TEST(Kind7FullRows, EveryVersionAndShiftModeInitialisesAndHalftones) {
  fixtures::ResourceLibraryBuilder house;
  house_data::AddKind7HouseData(house);
  for (uint32_t version : {3u, 4u}) {
    for (int16_t extra = 0; extra <= 4; ++extra) {
      for (int16_t rescale : {0, 1}) {
        SCOPED_TRACE("version " + std::to_string(version) + ", extra bits " + std::to_string(extra) +
                     (rescale ? ", rescaled" : ", shifted"));
        // The two-bit rows split one dot among the three sizes; the one-bit
        // rows give it to the large dots alone.
        const int32_t full = (256 << extra) - 1;
        fixtures::HalftoneDataBuilder tables;
        tables.AddPacked(house_data::kKind7TwoBitDotsId,
                         Block(version, extra, rescale, fixtures::FullScaleRows(extra)));
        tables.AddPacked(house_data::kKind7OneBitDotsId,
                         Block(version, extra, rescale, [full](int32_t c, int32_t) { return c == 2 ? full : 0; }));
        fixtures::ResourceLibraryBuilder library = house;
        for (const auto& [key, bytes] : tables.library().resources()) library.Add(key.first, key.second, bytes);
        common::InMemoryResources resources;
        common::SeamSlot<common::ResourceSource>::Override useResources(common::ResourceSeam(), resources);
        int module = 0;
        library.InstallInto(resources, &module);

        {
          SCOPED_TRACE("two bits, inks 4 to 6 diffused");
          uint32_t init = 0, band = 0;
          const Band b = RunBand(&module, 1, 2, &init, &band);
          ASSERT_EQ(init, 0u);
          ASSERT_EQ(band, 0u);
          // Every pixel's small threshold (the whole row) lies above every
          // cell: the inks the matrix decides have a dot everywhere, of
          // every size.
          uint32_t seen[4] = {};
          for (uint32_t k : {0u, 1u, 2u, 3u, 7u}) {
            for (int l = 0; l < 2; ++l) {
              const std::vector<uint8_t> line(b.out[l].begin() + k * kWidth / 4,
                                              b.out[l].begin() + (k + 1) * kWidth / 4);
              for (uint32_t p = 0; p < kWidth; ++p) ++seen[CodeAt(line, p)];
            }
          }
          EXPECT_EQ(seen[0], 0u);
          EXPECT_GT(seen[1], 0u);
          EXPECT_GT(seen[2], 0u);
          EXPECT_GT(seen[3], 0u);
        }
        {
          SCOPED_TRACE("one bit, by the matrix");
          uint32_t init = 0, band = 0;
          const Band b = RunBand(&module, 3, 1, &init, &band);
          ASSERT_EQ(init, 0u);
          ASSERT_EQ(band, 0u);
          for (int l = 0; l < 2; ++l) EXPECT_EQ(b.out[l], std::vector<uint8_t>(8 * kWidth / 8, 0xFF));
        }
      }
    }
  }
}

}  // namespace
}  // namespace dithra

// Jobs one after another through chromel.dll, as a spooler prints them for
// months: chromel loads the page's halftone and pass libraries (dithra.dll,
// weftrun.dll) for each job and frees them at its end, and the process's
// heaps and private pages stay where they were. Before each DLL gave back
// the heap of its thread library at an unload, every job kept the records
// those libraries' thread library made for the calling thread (about
// 1.5 KB a job).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "testing/fixtures/house_data/house_data.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/fixtures/selection_tables/profiles.h"
#include "testing/harness/chromel/chromel_module.h"
#include "testing/harness/chromel/temp_resource_library.h"
#include "testing/harness/memory/process_memory.h"
#include "tools/render_page/library_choice.h"
#include "tools/render_page/page_job.h"

namespace {

using harness_memory::MeasureMemory;
using harness_memory::MemoryFigures;

// What a job may keep on average over the measured jobs: above what the
// heap's own bookkeeping moves between two walks, far below a thread
// record kept per library and job.
constexpr double kHeapBytesPerJob = 64;
constexpr double kHeapBlocksPerJob = 0.1;
// Private pages: the two libraries' heaps left behind per job would commit
// at least 8 KB a job; a heap of the process that grows by one 64 KB region
// while the jobs run shows as 2.2 KB a job.
constexpr double kPrivateBytesPerJob = 4096;
constexpr int kWarmJobs = 3;
constexpr int kMeasuredJobs = 30;

fixtures::ResourceLibraryBuilder Profile() {
  fixtures::ResourceLibraryBuilder profile;
  fixtures::AddStandardProfile(profile);
  house_data::AddHouseData(profile, house_data::HouseInks::kFour);
  return profile;
}

// A small page of every grey, 2-bit dots through the project's libraries.
TEST(JobMemory, JobsThroughChromelKeepNothing) {
  const render_page::LibraryChoice choice = render_page::LibrariesBesideProgram();
  ASSERT_TRUE(choice.halftone.ownBuilt && choice.pass.ownBuilt) << "the project's libraries are not built";
  const caller::ChromelModule chromel(caller::ChromelBesideProgram());
  ASSERT_TRUE(chromel.ok()) << chromel.error();
  const caller::TempResourceLibrary resources(Profile());
  ASSERT_TRUE(resources.ok()) << resources.error();
  const render_page::JobLibraries libraries = {choice.halftone.own, choice.pass.own, resources.path()};
  render_page::PageImage image;
  image.width = 64;
  image.height = 32;
  image.channels = 1;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 7);
  auto job = [&] {
    const render_page::PageJobResult result = render_page::RenderPage(chromel, image, libraries);
    EXPECT_EQ(result.code, 0) << result.failedCall;
    return result.code == 0;
  };
  for (int i = 0; i < kWarmJobs; ++i) ASSERT_TRUE(job());
  const MemoryFigures start = MeasureMemory();
  for (int i = 0; i < kMeasuredJobs; ++i) ASSERT_TRUE(job());
  const MemoryFigures end = MeasureMemory();
  const double heapBytes = (double(end.heapBytes) - double(start.heapBytes)) / kMeasuredJobs;
  const double heapBlocks = (double(end.heapBlocks) - double(start.heapBlocks)) / kMeasuredJobs;
  const double privateBytes = (double(end.privateBytes) - double(start.privateBytes)) / kMeasuredJobs;
  std::printf("a job: heaps %.1f bytes (%.2f blocks), private %.1f bytes\n", heapBytes, heapBlocks, privateBytes);
  EXPECT_LE(heapBytes, kHeapBytesPerJob) << "heap bytes kept a job";
  EXPECT_LE(heapBlocks, kHeapBlocksPerJob) << "heap blocks kept a job";
  EXPECT_LE(privateBytes, kPrivateBytesPerJob) << "private bytes kept a job";
}

}  // namespace

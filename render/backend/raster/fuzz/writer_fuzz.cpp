// Drives the raster writer's four operations with job descriptions and
// print-mode values taken from the fuzzer's bytes, so that the sanitizers
// see every branch with extreme values. Counts that only make the output
// longer (feed steps, pages) are kept small: the pass value is a count of
// lines written, never negative, so the pages fed to catch up stay at most
// the page counter. The output block comes from the recycling heap.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/backend/raster/raster_command_writer.h"
#include "render/backend/core/job_error.h"
#include "testing/harness/fuzz/recycling_memory.h"

namespace {

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  template <typename T>
  T Take() {
    T value{};
    size_t n = sizeof(T) < size_ - pos_ ? sizeof(T) : size_ - pos_;
    std::memcpy(&value, data_ + pos_, n);
    pos_ += n;
    return value;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

int32_t CHROMEL_WINAPI Discard(void*, const void*, uint32_t) { return 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace chromel;
  fuzzing::UseRecyclingMemory();
  Bytes in(data, size);
  JobDesc desc{};
  desc.version = 11;
  for (int32_t* field : {&desc.colourMode, &desc.imageResX, &desc.imageResY, &desc.outputResX, &desc.outputResY,
                         &desc.paperWidth, &desc.paperLength, &desc.imageWidth, &desc.imageLength,
                         &desc.wideImageLength, &desc.originY, &desc.mediaCode, &desc.copies, &desc.mediaType,
                         &desc.paperSize, &desc.option160}) {
    *field = in.Take<int32_t>();
  }
  desc.flags1 = in.Take<uint32_t>();
  desc.flags2 = in.Take<uint32_t>();
  JobAreaDesc area{};
  area.size2Y = in.Take<int32_t>();
  if (desc.flags2 & 0x10000000u) desc.areaDesc = &area;
  JobAdjustDesc adjust{1, in.Take<int16_t>(), in.Take<int32_t>(), in.Take<int32_t>()};
  if (desc.flags2 & 0x20000000u) desc.adjustDesc = &adjust;

  PrintModeValues values;
  values.modeWord1 = in.Take<uint16_t>();
  values.modeWord2 = in.Take<uint16_t>();
  values.modeWord3 = in.Take<int32_t>();
  values.value11000 = in.Take<int16_t>();
  values.topMargin = in.Take<int16_t>();
  values.bottomMargin = in.Take<int16_t>();
  values.areaTopMargin = in.Take<int16_t>();
  values.areaBottomMargin = in.Take<int16_t>();
  values.value11022Set = in.Take<uint8_t>() & 1;
  values.horizontalBaseFactor = in.Take<int16_t>();
  values.lineFeedSteps = in.Take<int16_t>();  // up to about 128 line feeds
  values.value12210and12211 = in.Take<int32_t>();
  values.optionByteCount = in.Take<int8_t>();
  values.blockMode = in.Take<int32_t>();
  values.blockCount = in.Take<int8_t>();
  values.blockLength = in.Take<uint16_t>();
  values.colourSelect = in.Take<int16_t>();
  for (ListEntry& e : values.sn) e = {in.Take<int16_t>(), in.Take<int16_t>()};
  for (ListEntry& e : values.dr) e = {in.Take<int16_t>(), in.Take<int16_t>()};
  JobOptDesc opt{};
  opt.version = 3;
  opt.presence = in.Take<uint32_t>();
  opt.value1 = in.Take<uint16_t>();
  opt.value4 = in.Take<uint16_t>();
  opt.value7 = in.Take<uint16_t>();

  PageEndState page;
  page.passPageValue = static_cast<int32_t>(in.Take<uint32_t>() & 0x7FFFFFFFu);
  page.pageCounter = in.Take<uint8_t>();
  page.gapFill = in.Take<uint8_t>() & 1;
  page.endOfDocument = in.Take<uint8_t>() & 1;

  try {
    OutputBuffer output((desc.flags2 & 2) != 0, &Discard, nullptr);
    RasterCommandWriter writer(desc, values, JobOptions(&opt), output);
    writer.SetPassValues(in.Take<int16_t>(), in.Take<int16_t>());
    writer.BeginJob();
    writer.BeginPage(in.Take<uint8_t>() & 1);
    writer.FinishPage(page);
    writer.FinishJob();
  } catch (const TextException&) {
    // A refused resolution or unit base.
  }
  return 0;
}

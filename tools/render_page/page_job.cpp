#include "tools/render_page/page_job.h"

#include <utility>
#include <vector>

namespace render_page {
namespace {

// The lines go to chromel as 4-byte pixels (R, G, B, then a tag byte of 0):
// the halftone library's kernels read four bytes a pixel whatever the layout
// code says, so 3-byte RGB or 1-byte grey lines would be read at the wrong
// places and, over the last part of each line, beyond its end.
constexpr int32_t kColourTypeFourBytes = 7;
constexpr size_t kBytesPerPixel = 4;

// Grey samples become three equal channels; the tag byte stays 0.
void FourBytePixels(const uint8_t* samples, int32_t channels, size_t count, uint8_t* out) {
  if (channels == 3) {
    for (size_t i = 0; i < count; ++i) {
      out[i * kBytesPerPixel + 0] = samples[i * 3 + 0];
      out[i * kBytesPerPixel + 1] = samples[i * 3 + 1];
      out[i * kBytesPerPixel + 2] = samples[i * 3 + 2];
      out[i * kBytesPerPixel + 3] = 0;
    }
  } else {
    for (size_t i = 0; i < count; ++i) {
      out[i * kBytesPerPixel + 0] = out[i * kBytesPerPixel + 1] = out[i * kBytesPerPixel + 2] = samples[i];
      out[i * kBytesPerPixel + 3] = 0;
    }
  }
}

// The caller's write callback: every piece goes to the sink.
int32_t CHROMEL_WINAPI WriteToSink(void* context, const void* bytes, uint32_t length) {
  return static_cast<StreamSink*>(context)->Write(static_cast<const uint8_t*>(bytes), length) ? 1 : 0;
}

// Keeps the whole stream, for RenderPage.
class KeptStream final : public StreamSink {
 public:
  explicit KeptStream(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool Write(const uint8_t* data, size_t size) override {
    bytes_.insert(bytes_.end(), data, data + size);
    return true;
  }

 private:
  std::vector<uint8_t>& bytes_;
};

// A four-colour raster job on the standard profile's medium 1: 360 dpi
// image dots printed at the print mode's resolution with 2-bit (or 1-bit)
// dots, packet framing on so that the stream can be checked, paper the size
// of the image.
chromel::JobDesc JobFor(int32_t width, int32_t height, int32_t bitsPerDot, const PrintMode& mode) {
  chromel::JobDesc d{};
  d.version = 11;
  d.colourType = kColourTypeFourBytes;
  d.colourMode = mode.grey8 ? kGreyColourMode : 1;
  d.key11 = d.colourMode;
  d.imageResX = kImageDpi;
  d.imageResY = kImageDpi;
  d.outputResX = mode.outputResX;
  d.outputResY = mode.outputResY;
  d.paperWidth = width;
  d.paperLength = height;
  d.imageWidth = width;
  d.imageLength = height;
  d.wideImageWidth = width;
  d.wideImageLength = height;
  d.mediaCode = 1;
  d.bitsPerDot = bitsPerDot;
  d.copies = 1;
  d.flags1 = mode.weave ? chromel::kFlags1PassMode : 0;
  d.flags2 = (1u << 31) | chromel::kFlags2Framing;
  return d;
}

// Error diffusion (halftone mode 1) for 2-bit dots; the 1-bit print mode at
// equal resolutions takes the threshold matrix (mode 3), the only method the
// halftone library offers there, and the mode's own choice otherwise.
chromel::PageDesc PageFor(int32_t bitsPerDot, const char* parameterFile, const PrintMode& mode) {
  chromel::PageDesc p{};
  p.version = 4;
  p.intent = mode.grey8 ? kGreyIntent : 2;
  p.halftoneMode = bitsPerDot == 1 ? mode.oneBitHalftoneMode : 1;
  p.paramFile560 = parameterFile;
  if (mode.grey8) p.toneSettings = kGreyToneSettings;
  return p;
}

}  // namespace

size_t BandsOf(int32_t lines) {
  return lines <= 0 ? 0 : static_cast<size_t>((lines + kBandLines - 1) / kBandLines);
}

PageJobResult StreamPage(const caller::ChromelModule& chromel, LineSource& lines, const JobLibraries& libraries,
                         StreamSink& sink, int32_t bitsPerDot, const char* parameterFile, const PrintMode& mode,
                         const BandDone& done) {
  PageJobResult result;
  chromel::JobEnv env{};
  env.writeProc = &WriteToSink;
  env.writeContext = &sink;
  const char* modules[] = {libraries.resourceLibrary.c_str()};
  env.halftoneLibrary = libraries.halftone.c_str();
  env.passLibrary = libraries.pass.c_str();
  env.resourceModules = modules;
  env.resourceModuleCount = 1;

  auto check = [&result](int32_t code, const char* call) {
    if (code != 0 && result.code == 0) {
      result.code = code;
      result.failedCall = call;
    }
    return code == 0;
  };

  const int32_t width = lines.width();
  const int32_t height = lines.height();
  const chromel::JobDesc desc = JobFor(width, height, bitsPerDot, mode);
  void* job = nullptr;
  if (!check(chromel.initJob(&job, &desc, &env), "InitJob")) return result;
  const chromel::PageDesc page = PageFor(bitsPerDot, parameterFile, mode);
  if (check(chromel.initPage(job, &page), "InitPage")) {
    const size_t bands = BandsOf(height);
    const size_t stride = static_cast<size_t>(width) * kBytesPerPixel;
    std::vector<uint8_t> samples(static_cast<size_t>(width) * static_cast<size_t>(lines.channels()) * kBandLines);
    std::vector<uint8_t> pixels4(stride * kBandLines);
    for (int32_t top = 0; top < height; top += kBandLines) {
      const int32_t count = height - top < kBandLines ? height - top : kBandLines;
      if (!lines.Lines(top, count, samples.data(), &result.lineError)) break;
      FourBytePixels(samples.data(), lines.channels(), static_cast<size_t>(width) * static_cast<size_t>(count),
                     pixels4.data());
      const chromel::BandRect rect{0, top, width, top + count};
      const chromel::BandRect clip{0, 0, width, count};  // the clip is relative to the band
      const chromel::BandBitmap bitmap{static_cast<int32_t>(stride), 0, pixels4.data()};
      const chromel::BandOffset offset{0, 0, 0};
      if (!check(chromel.bandOut(job, &clip, &bitmap, nullptr, &rect, &offset), "BandOut")) break;
      ++result.bands;
      if (done) done(result.bands, bands);
    }
    check(chromel.terminatePage(job), "TerminatePage");
  }
  check(chromel.destroyJob(job), "DestroyJob");
  return result;
}

PageJobResult RenderPage(const caller::ChromelModule& chromel, const PageImage& image, const JobLibraries& libraries,
                         int32_t bitsPerDot, const char* parameterFile, const PrintMode& mode) {
  ImageLines lines(image);
  std::vector<uint8_t> stream;
  KeptStream sink(stream);
  PageJobResult result = StreamPage(chromel, lines, libraries, sink, bitsPerDot, parameterFile, mode);
  result.stream = std::move(stream);
  return result;
}

}  // namespace render_page

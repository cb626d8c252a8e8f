#include "tools/render_page/page_job.h"

#include <vector>

#include "testing/harness/caller/write_recorder.h"

namespace render_page {
namespace {

// The lines go to chromel as 4-byte pixels (R, G, B, then a tag byte of 0):
// the halftone library's kernels read four bytes a pixel whatever the layout
// code says, so 3-byte RGB or 1-byte grey lines would be read at the wrong
// places and, over the last part of each line, beyond its end.
constexpr int32_t kColourTypeFourBytes = 7;
constexpr size_t kBytesPerPixel = 4;

// Grey samples become three equal channels.
std::vector<uint8_t> FourBytePixels(const PageImage& image) {
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  const size_t channels = image.channels == 3 ? 3 : 1;
  std::vector<uint8_t> out(count * kBytesPerPixel, 0);
  for (size_t i = 0; i < count && (i + 1) * channels <= image.pixels.size(); ++i) {
    for (size_t c = 0; c < 3; ++c) out[i * kBytesPerPixel + c] = image.pixels[i * channels + (channels == 3 ? c : 0)];
  }
  return out;
}

// A four-colour raster job on the standard profile's medium 1: 360 dpi
// image dots printed at the print mode's resolution with 2-bit (or 1-bit)
// dots, packet framing on so that the stream can be checked, paper the size
// of the image.
chromel::JobDesc JobFor(const PageImage& image, int32_t bitsPerDot, const PrintMode& mode) {
  chromel::JobDesc d{};
  d.version = 11;
  d.colourType = kColourTypeFourBytes;
  d.colourMode = mode.grey8 ? kGreyColourMode : 1;
  d.key11 = d.colourMode;
  d.imageResX = 360;
  d.imageResY = 360;
  d.outputResX = mode.outputResX;
  d.outputResY = mode.outputResY;
  d.paperWidth = image.width;
  d.paperLength = image.height;
  d.imageWidth = image.width;
  d.imageLength = image.height;
  d.wideImageWidth = image.width;
  d.wideImageLength = image.height;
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

PageJobResult RenderPage(const caller::ChromelModule& chromel, const PageImage& image, const JobLibraries& libraries,
                         int32_t bitsPerDot, const char* parameterFile, const PrintMode& mode) {
  PageJobResult result;
  caller::WriteRecorder recorder;
  chromel::JobEnv env = recorder.Env();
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

  const chromel::JobDesc desc = JobFor(image, bitsPerDot, mode);
  void* job = nullptr;
  if (!check(chromel.initJob(&job, &desc, &env), "InitJob")) return result;
  const chromel::PageDesc page = PageFor(bitsPerDot, parameterFile, mode);
  if (check(chromel.initPage(job, &page), "InitPage")) {
    const std::vector<uint8_t> pixels4 = FourBytePixels(image);
    const size_t stride = static_cast<size_t>(image.width) * kBytesPerPixel;
    for (int32_t top = 0; top < image.height; top += kBandLines) {
      const int32_t lines = image.height - top < kBandLines ? image.height - top : kBandLines;
      const chromel::BandRect rect{0, top, image.width, top + lines};
      const chromel::BandRect clip{0, 0, image.width, lines};  // the clip is relative to the band
      const uint8_t* first = pixels4.data() + static_cast<size_t>(top) * stride;
      const chromel::BandBitmap pixels{static_cast<int32_t>(stride), 0, first};
      const chromel::BandOffset offset{0, 0, 0};
      if (!check(chromel.bandOut(job, &clip, &pixels, nullptr, &rect, &offset), "BandOut")) break;
      ++result.bands;
    }
    check(chromel.terminatePage(job), "TerminatePage");
  }
  check(chromel.destroyJob(job), "DestroyJob");
  result.stream = recorder.Accepted();
  return result;
}

}  // namespace render_page

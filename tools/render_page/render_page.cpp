// render_page: renders one page image through chromel.dll into a printer
// stream file and prints what the stream holds.
//
//   render_page.exe [--one-bit] [--mode NAME] <out.stream> [image.ppm|image.pgm]
//
// Without an image the built-in test chart is rendered. The print mode has
// 2-bit dots, or 1-bit dots with --one-bit; --mode chooses among the house
// print modes (plain-band, the default, interleave-2, split-2,
// plane-offsets, grey-8, grey-8-1440, grey-8-2880). chromel.dll, the
// halftone and pass libraries (the project's own where they can run the job,
// else the stand-ins) are taken from the program's folder; the print-mode
// tables and the house halftone data come from a fixture resource library
// written to a temporary DLL.
// The image is read a band at a time and the stream is written, checked and
// drawn as chromel hands it over, so memory stays bounded by a few bands and
// the page picture whatever the page's length; a progress line on the
// terminal shows the bands as they go.
// Exit status: 0 the stream was written and reads back cleanly; 1 the job
// or its set-up failed; 2 bad command line or image; 3 the stream was
// written but does not read back.
#include <windows.h>
#include <io.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "testing/fixtures/house_data/house_data.h"
#include "testing/fixtures/house_data/kind7_set.h"
#include "testing/fixtures/selection_tables/profiles.h"
#include "testing/harness/chromel/chromel_module.h"
#include "testing/harness/chromel/temp_resource_library.h"
#include "testing/harness/raster/preview.h"
#include "testing/harness/raster/raster_reader.h"
#include "tools/render_page/library_choice.h"
#include "tools/render_page/line_source.h"
#include "tools/render_page/page_image.h"
#include "tools/render_page/page_job.h"
#include "tools/render_page/page_reader.h"
#include "tools/render_page/pnm_file.h"
#include "tools/render_page/print_mode.h"
#include "tools/render_page/progress.h"
#include "tools/render_page/stream_check.h"
#include "tools/render_page/stream_summary.h"
#include "tools/render_page/test_chart.h"

namespace render_page {
namespace {

enum ExitCode { kOk = 0, kJobFailed = 1, kBadInput = 2, kBadStream = 3 };

// The page picture's longest side, in pixels: a larger page is drawn scaled
// down.
constexpr int32_t kPreviewSide = 4000;
// Lines the picture takes above and below the page: the plane-offsets mode
// prints some planes' lines away from where the page has them.
constexpr int32_t kPreviewMargin = 256;
// The image's resolution in the job.
constexpr int32_t kImageDpi = 360;

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "render_page: %s\n", message.c_str());
  return code;
}

std::string Describe(const PageJobResult& job) {
  return job.failedCall + " returned " + std::to_string(job.code);
}

// Where one try of the job puts its stream: the file, the check of its
// framing and commands, and the raster read back (as the printer would print
// it, at the print mode's resolution) into the page picture.
class PageOutput final : public StreamSink {
 public:
  PageOutput(const std::string& path, const PrintMode& mode, int32_t width, int32_t height)
      : file_(path, std::ios::binary | std::ios::trunc),
        dotsWide_(width * (mode.outputResX / kImageDpi)),
        dotLines_(height * (mode.outputResY / kImageDpi)),
        painter_(-kPreviewMargin, dotLines_ + 2 * kPreviewMargin, dotsWide_,
                 raster::ChoosePreviewScale(dotsWide_, dotLines_, kPreviewSide, mode.outputResX, mode.outputResY)),
        check_(&painter_, PageReaderSetup(mode)) {}

  bool Write(const uint8_t* data, size_t size) override {
    file_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file_) return false;
    check_.Feed(data, size);
    return true;
  }
  bool Close() {
    file_.close();
    return !file_.fail();
  }
  StreamCheck& check() { return check_; }
  const raster::PreviewPainter& painter() const { return painter_; }

 private:
  std::ofstream file_;
  int32_t dotsWide_;
  int32_t dotLines_;
  raster::PreviewPainter painter_;
  StreamCheck check_;
};

// The progress line on the terminal, rewritten in place as the bands go and
// wiped when the job ends (the "time:" line then gives the rate); nothing
// when the error output is not a terminal, so logs read as before.
class Progress {
 public:
  explicit Progress(int32_t width) : width_(width), terminal_(_isatty(_fileno(stderr)) != 0) {}

  void Band(size_t band, size_t bands) {
    if (!terminal_) return;
    const double seconds = Seconds();
    if (band != bands && seconds - shown_ < 0.2) return;
    shown_ = seconds;
    const double pixels = static_cast<double>(width_) * kBandLines * static_cast<double>(band);
    const std::string line = FormatProgress(band, bands, pixels, seconds);
    std::fprintf(stderr, "\r%s ", line.c_str());
    shownWidth_ = line.size() + 1;
  }
  void End() {
    if (shownWidth_ != 0) std::fprintf(stderr, "\r%s\r", std::string(shownWidth_, ' ').c_str());
    shownWidth_ = 0;
  }
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  int32_t width_;
  bool terminal_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  double shown_ = -1;
  size_t shownWidth_ = 0;
};

// One try of the job with one set of libraries, the stream going to the
// file as it comes.
struct PageTry {
  PageJobResult job;
  std::unique_ptr<PageOutput> output;
  double seconds = 0;
};

PageTry TryPage(const caller::ChromelModule& chromel, LineSource& lines, const JobLibraries& libraries,
                int32_t bitsPerDot, const PrintMode& mode, const std::string& outPath) {
  PageTry page;
  page.output = std::make_unique<PageOutput>(outPath, mode, lines.width(), lines.height());
  Progress progress(lines.width());
  page.job = StreamPage(chromel, lines, libraries, *page.output, bitsPerDot, nullptr, mode,
                        [&progress](size_t band, size_t bands) { progress.Band(band, bands); });
  progress.End();
  page.seconds = progress.Seconds();
  return page;
}

// What was written of a job that did not go through is no stream.
int Discard(PageTry& page, const std::string& outPath, int code, const std::string& message) {
  page.output.reset();
  std::remove(outPath.c_str());
  return Fail(code, message);
}

// The raster page read back as the printer would print it, drawn beside the
// stream: <stream>.page1.ppm.
void WritePreview(const StreamCheck& check, const raster::PreviewPainter& painter, const std::string& streamPath) {
  if (!check.rasterError().empty()) {
    std::printf("preview:  the raster commands do not read back: %s\n", check.rasterError().c_str());
    return;
  }
  const std::vector<raster::PageTally>& pages = check.rasterPages();
  if (pages.empty() || pages[0].headers == 0) return;
  const raster::PageTally& page = pages[0];
  std::printf("passes:   page 1, %d paper advances, %d raster headers, %llu dots", page.advances, page.headers,
              static_cast<unsigned long long>(page.dots));
  if (page.dotsByCode[2] + page.dotsByCode[3] != 0) {
    std::printf(" (%llu small, %llu medium, %llu large)", static_cast<unsigned long long>(page.dotsByCode[1]),
                static_cast<unsigned long long>(page.dotsByCode[2]), static_cast<unsigned long long>(page.dotsByCode[3]));
  }
  std::printf("\n");
  const std::string path = streamPath + ".page1.ppm";
  const std::vector<uint8_t> ppm = painter.Ppm();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(ppm.data()), static_cast<std::streamsize>(ppm.size()));
  if (!file) return;
  const raster::PreviewScale scale = painter.scale();
  if (scale.across == scale.down) {
    std::printf("preview:  %s, scale 1:%d\n", path.c_str(), scale.down);
  } else {
    std::printf("preview:  %s, scale 1:%d across, 1:%d down\n", path.c_str(), scale.across, scale.down);
  }
  if (painter.outside() != 0) {
    std::printf("preview:  %llu dots outside the page not drawn\n", static_cast<unsigned long long>(painter.outside()));
  }
}

int Run(int argc, char** argv) {
  const std::string usage =
      "usage: render_page.exe [--one-bit] [--mode " + PrintModeNames() + "] <out.stream> [image.ppm|image.pgm]";
  int32_t bitsPerDot = 2;
  const PrintMode* mode = &DefaultPrintMode();
  while (argc >= 2 && std::string(argv[1]).rfind("--", 0) == 0) {
    const std::string option = argv[1];
    if (option == "--one-bit") {
      bitsPerDot = 1;
    } else if (option == "--mode" && argc >= 3) {
      mode = FindPrintMode(argv[2]);
      if (mode == nullptr) return Fail(kBadInput, std::string(argv[2]) + ": no such print mode; " + usage);
      --argc;
      ++argv;
    } else {
      return Fail(kBadInput, usage);
    }
    --argc;
    ++argv;
  }
  if (argc < 2 || argc > 3) return Fail(kBadInput, usage);
  const std::string outPath = argv[1];
  PnmFile file;
  PageImage chart;
  std::unique_ptr<ImageLines> chartLines;
  LineSource* lines = &file;
  std::string source = "built-in test chart";
  if (argc == 3) {
    source = argv[2];
    std::string error;
    if (!file.Open(source, &error)) return Fail(kBadInput, source + ": " + error);
  } else {
    chart = TestChart();
    chartLines = std::make_unique<ImageLines>(chart);
    lines = chartLines.get();
  }
  std::printf("image:    %s, %d x %d %s pixels\n", source.c_str(), lines->width(), lines->height(),
              lines->channels() == 3 ? "RGB" : "grey");
  std::printf("mode:     %s, %d x %d dpi\n", mode->text, mode->outputResX, mode->outputResY);
  std::printf("dots:     %d bit%s per dot\n", bitsPerDot, bitsPerDot == 1 ? "" : "s");
  if (bitsPerDot == 1 && OneBitNote(*mode) != nullptr) std::printf("          %s\n", OneBitNote(*mode));
  std::fflush(stdout);

  caller::ChromelModule chromel(caller::ChromelBesideProgram());
  if (!chromel.ok()) return Fail(kJobFailed, chromel.error());
  fixtures::ResourceLibraryBuilder profile;
  fixtures::AddStandardProfile(profile);
  // The project's own halftone data for the profile's four inks, and the
  // kind-7 set for the grey modes.
  house_data::AddHouseData(profile, house_data::HouseInks::kFour);
  if (mode->grey8) house_data::AddKind7HouseData(profile);
  caller::TempResourceLibrary resources(profile);
  if (!resources.ok()) return Fail(kJobFailed, resources.error());

  const LibraryChoice choice =
      mode->grey8 ? WithoutHalftoneStandIn(LibrariesBesideProgram()) : LibrariesBesideProgram();
  JobLibraries libraries{choice.halftone.standIn, choice.pass.standIn, resources.path()};
  std::string halftoneNote = choice.halftone.ownName + " is not built";
  std::string passNote = choice.pass.ownName + " is not built";
  PageTry page;
  bool ownRan = false;
  if (AnyOwnBuilt(choice)) {
    JobLibraries own = libraries;
    if (choice.halftone.ownBuilt) own.halftone = choice.halftone.own;
    if (choice.pass.ownBuilt) own.pass = choice.pass.own;
    page = TryPage(chromel, *lines, own, bitsPerDot, *mode, outPath);
    ownRan = page.job.code == 0 && page.job.lineError.empty();
    if (ownRan) {
      libraries = own;
    } else if (page.job.lineError.empty()) {
      const std::string refused = "the job with the project's libraries failed: " + Describe(page.job);
      if (choice.halftone.ownBuilt) halftoneNote = refused;
      if (choice.pass.ownBuilt) passNote = refused;
      // The pass library may stand on its own while the halftone library
      // cannot yet: the stand-in's dots through the project's passes.
      if (choice.halftone.ownBuilt && choice.pass.ownBuilt && choice.halftone.standInBuilt) {
        JobLibraries passOnly = libraries;
        passOnly.pass = choice.pass.own;
        page = TryPage(chromel, *lines, passOnly, bitsPerDot, *mode, outPath);
        ownRan = page.job.code == 0;
        if (ownRan) libraries = passOnly;
      }
    }
  }
  if (!page.job.lineError.empty()) return Discard(page, outPath, kBadInput, source + ": " + page.job.lineError);
  if (!ownRan && mode->grey8) {
    return Discard(page, outPath, kJobFailed,
                   std::string("the grey modes run on the project's halftone library only: ") + halftoneNote);
  }
  if (!ownRan) {
    for (const LibrarySlot* slot : {&choice.halftone, &choice.pass}) {
      if (!slot->standInBuilt) return Fail(kJobFailed, slot->standInName + " is missing beside the program");
    }
    page = TryPage(chromel, *lines, libraries, bitsPerDot, *mode, outPath);
    if (!page.job.lineError.empty()) return Discard(page, outPath, kBadInput, source + ": " + page.job.lineError);
  }
  const bool ownHalftone = libraries.halftone == choice.halftone.own;
  const bool ownPass = libraries.pass == choice.pass.own;
  std::printf("halftone: %s\n", ownHalftone ? (choice.halftone.ownName + " (the project's own" +
                                             (mode->grey8 ? ", second engine)" : ")")).c_str()
                                            : ("stand-in (" + halftoneNote + ")").c_str());
  std::printf("pass:     %s\n", ownPass ? (choice.pass.ownName + " (the project's own)").c_str()
                                        : ("stand-in (" + passNote + ")").c_str());
  if (page.job.code != 0) return Discard(page, outPath, kJobFailed, "the job failed: " + Describe(page.job));
  std::printf("bands:    %zu of up to %d lines\n", page.job.bands, kBandLines);
  const double megapixels = static_cast<double>(lines->width()) * lines->height() / 1e6;
  std::printf("time:     %.1f Mpx in %.2f s, %.1f Mpx/s\n", megapixels, page.seconds,
              page.seconds > 0 ? megapixels / page.seconds : 0.0);

  if (!page.output->Close()) return Fail(kJobFailed, outPath + ": cannot write the stream");
  std::printf("stream:   %s\n", outPath.c_str());

  const StreamSummary summary = page.output->check().Finish();
  std::fputs(FormatSummary(summary).c_str(), stdout);
  if (!summary.clean) return kBadStream;
  if (summary.pages != 1) return Fail(kBadStream, "one page was rendered but the stream holds " +
                                                      std::to_string(summary.pages));
  WritePreview(page.output->check(), page.output->painter(), outPath);
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) {
    std::printf("memory:   peak %zu MB committed, %zu MB resident\n", memory.PeakPagefileUsage >> 20,
                memory.PeakWorkingSetSize >> 20);
  }
  return kOk;
}

}  // namespace
}  // namespace render_page

int main(int argc, char** argv) {
  try {
    return render_page::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "render_page: %s\n", e.what());
    return 1;
  }
}

// render_page: renders one page image through chromel.dll into a printer
// stream file and prints what the stream holds.
//
//   render_page.exe [--one-bit] [--mode NAME] [--progress] [--image-name NAME] [--stream-name NAME]
//                   [--picture-name NAME] [--watch-input] <out.stream> [image.ppm|image.pgm]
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
// error output shows the bands as they go when it is a terminal, or always
// with --progress (for a caller that passes the output on).
// The stream goes to <out.stream>.part and takes its own name only once it
// reads back cleanly and its page picture (<out.stream>.page1.ppm) is
// written, so a job that ends early leaves nothing at <out.stream>; what an
// earlier job left there is removed when the job starts. A write of the
// stream or its picture that fails (a full disk) ends the job, status 1,
// naming the file and the reason, with neither kept. The summary names
// the files as --image-name, --stream-name and --picture-name say (the
// caller's names for them) or by their paths. Names and paths are taken in
// full from the wide command line and printed in UTF-8; lines end in LF.
// With --watch-input the job stops, its files removed, when standard input
// ends (the caller that holds its writer is gone).
// Exit status: 0 the stream was written and reads back cleanly; 1 the job
// or its set-up failed; 2 bad command line or image; 3 the stream was
// written but does not read back (it is kept in <out.stream>.part).
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <psapi.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "testing/fixtures/house_data/house_data.h"
#include "testing/fixtures/house_data/kind7_set.h"
#include "testing/fixtures/selection_tables/profiles.h"
#include "testing/harness/chromel/chromel_module.h"
#include "testing/harness/chromel/temp_resource_library.h"
#include "testing/harness/raster/preview.h"
#include "testing/harness/raster/raster_reader.h"
#include "tools/render_page/caller_watch.h"
#include "tools/render_page/job_failure.h"
#include "tools/render_page/job_lines.h"
#include "tools/render_page/library_choice.h"
#include "tools/render_page/line_source.h"
#include "tools/render_page/page_image.h"
#include "tools/render_page/page_job.h"
#include "tools/render_page/page_picture.h"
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
int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "render_page: %s\n", message.c_str());
  return code;
}

std::string Describe(const PageJobResult& job) { return DescribeFailure(job.failedCall, job.code); }

// A file named in UTF-8, as the file system takes it.
std::filesystem::path FilePath(const std::string& utf8) { return std::filesystem::u8path(utf8); }

// Why the last write to `path`, or its making, failed ("No space left on
// device": no room, or no free inode for a new file). The C library's errno
// does not keep the reason through the stream's own calls under wine, so a
// disk with (nearly) nothing left says it.
std::string WriteErrorText(const std::string& path) {
  const DWORD last = GetLastError();
  const int error = errno;
  if (last == ERROR_DISK_FULL || last == ERROR_HANDLE_DISK_FULL || error == ENOSPC) return "No space left on device";
  std::filesystem::path folder = FilePath(path).parent_path();
  if (folder.empty()) folder = ".";
  ULARGE_INTEGER available{};
  if (GetDiskFreeSpaceExW(folder.wstring().c_str(), &available, nullptr, nullptr) &&
      available.QuadPart < 64 * 1024) {
    return "No space left on device";
  }
  return error != 0 ? std::strerror(error) : "the write was refused";
}

void RemoveFile(const std::string& utf8) {
  std::error_code ignored;
  std::filesystem::remove(FilePath(utf8), ignored);
}

// Where one try of the job puts its stream: the file, the check of its
// framing and commands, and the raster read back (as the printer would print
// it, at the print mode's resolution) into the page picture.
class PageOutput final : public StreamSink {
 public:
  PageOutput(const std::string& path, const PrintMode& mode, int32_t width, int32_t height, const CallerWatch& caller)
      : caller_(caller),
        path_(path),
        file_(FilePath(path), std::ios::binary | std::ios::trunc),
        picture_(width * (mode.outputResX / kImageDpi), height * (mode.outputResY / kImageDpi), mode.outputResX,
                 mode.outputResY, kPreviewSide),
        check_(&picture_.rows(), PageReaderSetup(mode)) {}

  bool Write(const uint8_t* data, size_t size) override {
    if (caller_.gone() || !writeError_.empty()) return false;
    errno = 0;
    SetLastError(0);
    file_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file_) {
      writeError_ = WriteErrorText(path_);
      return false;
    }
    check_.Feed(data, size);
    return true;
  }
  bool Close() {
    errno = 0;
    SetLastError(0);
    file_.close();
    if (file_.fail() && writeError_.empty()) writeError_ = WriteErrorText(path_);
    return writeError_.empty();
  }
  // Why the stream could not be written (a full disk), or empty: a job
  // whose writes failed is not tried again with other libraries.
  const std::string& writeError() const { return writeError_; }
  StreamCheck& check() { return check_; }
  const PagePicture& picture() const { return picture_; }

 private:
  const CallerWatch& caller_;
  std::string path_;
  std::ofstream file_;
  PagePicture picture_;
  StreamCheck check_;
  std::string writeError_;
};

// The progress line on the terminal, rewritten in place as the bands go and
// wiped when the job ends (the "time:" line then gives the rate); nothing
// when the error output is not a terminal and the caller did not ask for
// it, so logs read as before.
class Progress {
 public:
  Progress(int32_t width, bool shown) : width_(width), terminal_(shown || _isatty(_fileno(stderr)) != 0) {}

  void Band(size_t band, size_t bands) {
    if (!terminal_) return;
    const double seconds = Seconds();
    if (band != bands && seconds - shown_ < 0.2) return;
    shown_ = seconds;
    const double pixels = static_cast<double>(width_) * kBandLines * static_cast<double>(band);
    const std::string line = FormatProgress(band, bands, pixels, seconds);
    std::fprintf(stderr, "\r%s ", line.c_str());
    std::fflush(stderr);
    shownWidth_ = line.size() + 1;
  }
  void End() {
    if (shownWidth_ != 0) {
      std::fprintf(stderr, "\r%s\r", std::string(shownWidth_, ' ').c_str());
      std::fflush(stderr);
    }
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

// What the command line asks for.
struct Options {
  int32_t bitsPerDot = 2;
  const PrintMode* mode = &DefaultPrintMode();
  bool progress = false;
  bool watchInput = false;
  std::string outPath;
  std::string imagePath;  // empty: the built-in chart
  std::string imageName;
  std::string streamName;
  std::string pictureName;
};

// Empty, or what is wrong with the command line.
std::string ParseOptions(const std::vector<std::string>& args, Options& options) {
  const std::string usage = "usage: render_page.exe [--one-bit] [--mode " + PrintModeNames() +
                            "] [--progress] [--image-name NAME] [--stream-name NAME] [--picture-name NAME] "
                            "[--watch-input] <out.stream> [image.ppm|image.pgm]";
  size_t i = 0;
  for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
    const std::string& option = args[i];
    const bool hasValue = i + 1 < args.size();
    if (option == "--") {
      ++i;
      break;
    } else if (option == "--one-bit") {
      options.bitsPerDot = 1;
    } else if (option == "--progress") {
      options.progress = true;
    } else if (option == "--watch-input") {
      options.watchInput = true;
    } else if (option == "--mode" && hasValue) {
      options.mode = FindPrintMode(args[++i]);
      if (options.mode == nullptr) return args[i] + ": no such print mode; " + usage;
    } else if (option == "--image-name" && hasValue) {
      options.imageName = args[++i];
    } else if (option == "--stream-name" && hasValue) {
      options.streamName = args[++i];
    } else if (option == "--picture-name" && hasValue) {
      options.pictureName = args[++i];
    } else {
      return usage;
    }
  }
  if (args.size() - i < 1 || args.size() - i > 2) return usage;
  options.outPath = args[i];
  if (args.size() - i == 2) options.imagePath = args[i + 1];
  const std::string refused = RefusedDotDepth(*options.mode, options.bitsPerDot);
  if (!refused.empty()) return refused;
  return {};
}

// One try of the job with one set of libraries, the stream going to the
// file as it comes.
struct PageTry {
  PageJobResult job;
  std::unique_ptr<PageOutput> output;
  double seconds = 0;
};

PageTry TryPage(const caller::ChromelModule& chromel, LineSource& lines, const JobLibraries& libraries,
                const Options& options, const std::string& partPath, const CallerWatch& caller) {
  PageTry page;
  page.output = std::make_unique<PageOutput>(partPath, *options.mode, lines.width(), lines.height(), caller);
  Progress progress(lines.width(), options.progress);
  page.job = StreamPage(chromel, lines, libraries, *page.output, options.bitsPerDot, nullptr, *options.mode,
                        [&progress](size_t band, size_t bands) { progress.Band(band, bands); });
  progress.End();
  page.seconds = progress.Seconds();
  return page;
}

// What was written of a job that did not go through is no stream.
int Discard(PageTry& page, const std::string& partPath, int code, const std::string& message) {
  page.output.reset();
  RemoveFile(partPath);
  return Fail(code, message);
}

// The raster page read back as the printer would print it, drawn beside the
// stream (a page with nothing printed is drawn white): its "passes:" line is
// printed at once, the picture's line (named `pictureName`) is returned for
// when the stream has its name. A picture that cannot be written whole sets
// `error` (the job then fails: a stream is not kept without its picture).
std::string WritePreview(const StreamCheck& check, const PagePicture& picture, const std::string& path,
                         const std::string& pictureName, std::string* error) {
  if (!check.rasterError().empty()) {
    return "preview:  the raster commands do not read back: " + check.rasterError() + "\n";
  }
  const std::vector<raster::PageTally>& pages = check.rasterPages();
  std::printf("passes:   %s\n", FormatPasses(pages.empty() ? raster::PageTally{} : pages[0]).c_str());
  const std::vector<uint8_t> ppm = picture.Ppm();
  errno = 0;
  SetLastError(0);
  std::ofstream file(FilePath(path), std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(ppm.data()), static_cast<std::streamsize>(ppm.size()));
  file.close();
  if (file.fail()) {
    *error = pictureName + ": cannot write the page picture (" + WriteErrorText(path) + ")";
    return {};
  }
  const raster::PreviewScale scale = picture.scale();
  std::string line = "preview:  " + pictureName + ", scale 1:" + std::to_string(scale.down);
  if (scale.across != scale.down) {
    line = "preview:  " + pictureName + ", scale 1:" + std::to_string(scale.across) + " across, 1:" +
           std::to_string(scale.down) + " down";
  }
  line += "\n";
  if (picture.outside() != 0) {
    line += "preview:  " + std::to_string(picture.outside()) + " dots outside the page not drawn\n";
  }
  return line;
}

int Run(const std::vector<std::string>& args) {
  Options options;
  const std::string wrong = ParseOptions(args, options);
  if (!wrong.empty()) return Fail(kBadInput, wrong);
  const PrintMode* mode = options.mode;
  const std::string& outPath = options.outPath;
  const std::string partPath = outPath + ".part";
  const std::string picturePath = outPath + ".page1.ppm";
  const std::string streamName = options.streamName.empty() ? outPath : options.streamName;
  const std::string pictureName = options.pictureName.empty() ? picturePath : options.pictureName;
  CallerWatch caller;
  if (options.watchInput) caller.Start();
  PnmFile file;
  PageImage chart;
  std::unique_ptr<ImageLines> chartLines;
  LineSource* lines = &file;
  std::string source = "built-in test chart";
  if (!options.imagePath.empty()) {
    source = options.imageName.empty() ? options.imagePath : options.imageName;
    std::string error;
    if (!file.Open(options.imagePath, &error)) return Fail(kBadInput, source + ": " + error);
  } else {
    chart = TestChart();
    chartLines = std::make_unique<ImageLines>(chart);
    lines = chartLines.get();
  }
  std::printf("image:    %s, %d x %d %s pixels\n", source.c_str(), lines->width(), lines->height(),
              lines->channels() == 3 ? "RGB" : "grey");
  std::printf("size:     %s\n", FormatPrintedSize(lines->width(), lines->height(), *mode).c_str());
  std::printf("mode:     %s, %d x %d dpi\n", mode->text, mode->outputResX, mode->outputResY);
  std::printf("dots:     %d bit%s per dot\n", options.bitsPerDot, options.bitsPerDot == 1 ? "" : "s");
  if (options.bitsPerDot == 1 && OneBitNote(*mode) != nullptr) std::printf("          %s\n", OneBitNote(*mode));
  std::fflush(stdout);

  std::error_code ignored;
  if (std::filesystem::is_directory(FilePath(outPath), ignored)) {
    return Fail(kBadInput, streamName + ": is a folder; name the stream file to write");
  }
  // What an earlier job left at these names is not this job's.
  RemoveFile(outPath);
  RemoveFile(picturePath);
  {
    errno = 0;
    SetLastError(0);
    std::ofstream probe(FilePath(partPath), std::ios::binary | std::ios::trunc);
    if (!probe) {
      return Fail(kBadInput, streamName + ": cannot write the stream there (" + partPath + " cannot be made: " +
                                 WriteErrorText(partPath) + ")");
    }
  }
  RemoveFile(partPath);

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
  const std::string callerGone = "the caller is gone (its standard input ended): the job stopped";
  const auto cannotWrite = [&streamName](const PageTry& tried) {
    return streamName + ": cannot write the stream (" + tried.output->writeError() + ")";
  };
  PageTry page;
  bool ownRan = false;
  if (AnyOwnBuilt(choice)) {
    JobLibraries own = libraries;
    if (choice.halftone.ownBuilt) own.halftone = choice.halftone.own;
    if (choice.pass.ownBuilt) own.pass = choice.pass.own;
    page = TryPage(chromel, *lines, own, options, partPath, caller);
    ownRan = page.job.code == 0 && page.job.lineError.empty();
    if (caller.gone()) return Discard(page, partPath, kJobFailed, callerGone);
    if (!page.output->writeError().empty()) return Discard(page, partPath, kJobFailed, cannotWrite(page));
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
        page = TryPage(chromel, *lines, passOnly, options, partPath, caller);
        ownRan = page.job.code == 0;
        if (!page.output->writeError().empty()) return Discard(page, partPath, kJobFailed, cannotWrite(page));
        if (ownRan) libraries = passOnly;
      }
    }
  }
  if (caller.gone()) return Discard(page, partPath, kJobFailed, callerGone);
  if (!page.job.lineError.empty()) return Discard(page, partPath, kBadInput, source + ": " + page.job.lineError);
  if (!ownRan && mode->grey8) {
    return Discard(page, partPath, kJobFailed,
                   std::string("the grey modes run on the project's halftone library only: ") + halftoneNote);
  }
  if (!ownRan) {
    for (const LibrarySlot* slot : {&choice.halftone, &choice.pass}) {
      if (!slot->standInBuilt) {
        RemoveFile(partPath);
        return Fail(kJobFailed, slot->standInName + " is missing beside the program");
      }
    }
    page = TryPage(chromel, *lines, libraries, options, partPath, caller);
    if (caller.gone()) return Discard(page, partPath, kJobFailed, callerGone);
    if (!page.output->writeError().empty()) return Discard(page, partPath, kJobFailed, cannotWrite(page));
    if (!page.job.lineError.empty()) return Discard(page, partPath, kBadInput, source + ": " + page.job.lineError);
  }
  const bool ownHalftone = libraries.halftone == choice.halftone.own;
  const bool ownPass = libraries.pass == choice.pass.own;
  std::printf("halftone: %s\n", ownHalftone ? (choice.halftone.ownName + " (the project's own" +
                                             (mode->grey8 ? ", second engine)" : ")")).c_str()
                                            : ("stand-in (" + halftoneNote + ")").c_str());
  std::printf("pass:     %s\n", ownPass ? (choice.pass.ownName + " (the project's own)").c_str()
                                        : ("stand-in (" + passNote + ")").c_str());
  if (page.job.code != 0) return Discard(page, partPath, kJobFailed, "the job failed: " + Describe(page.job));
  std::printf("bands:    %s\n", FormatBands(page.job.bands, kBandLines, lines->height()).c_str());
  std::printf("time:     %s\n", FormatTime(lines->width(), lines->height(), page.seconds).c_str());

  if (!page.output->Close()) return Discard(page, partPath, kJobFailed, cannotWrite(page));

  const StreamSummary summary = page.output->check().Finish();
  std::fputs(FormatSummary(summary).c_str(), stdout);
  if (!summary.clean) return Fail(kBadStream, "the stream does not read back; what was written is in " + partPath);
  if (summary.pages != 1) {
    return Fail(kBadStream, "one page was rendered but the stream holds " + std::to_string(summary.pages) +
                                "; what was written is in " + partPath);
  }
  std::string pictureError;
  const std::string previewLines = WritePreview(page.output->check(), page.output->picture(), picturePath,
                                                pictureName, &pictureError);
  if (!pictureError.empty()) {
    RemoveFile(picturePath);
    return Discard(page, partPath, kJobFailed, pictureError);
  }
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) {
    std::printf("memory:   peak %zu MB committed, %zu MB resident\n", memory.PeakPagefileUsage >> 20,
                memory.PeakWorkingSetSize >> 20);
  }
  if (caller.gone()) {
    RemoveFile(picturePath);
    return Discard(page, partPath, kJobFailed, callerGone);
  }
  // Only a stream that was checked whole takes the name the caller gave.
  std::error_code renamed;
  std::filesystem::rename(FilePath(partPath), FilePath(outPath), renamed);
  if (renamed) {
    RemoveFile(partPath);
    RemoveFile(picturePath);
    return Fail(kJobFailed, streamName + ": the checked stream cannot take its name: " + renamed.message());
  }
  std::printf("stream:   %s\n", streamName.c_str());
  std::fputs(previewLines.c_str(), stdout);
  return kOk;
}

// The command line as the wide one holds it, each argument in UTF-8.
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(bytes > 0 ? static_cast<size_t>(bytes) : 1, '\0');
    if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, arg.data(), bytes, nullptr, nullptr);
    arg.resize(arg.size() - 1);
    args.push_back(arg);
  }
  return args;
}

}  // namespace
}  // namespace render_page

int wmain(int argc, wchar_t** argv) {
  // Lines end in LF wherever the output goes.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  try {
    return render_page::Run(render_page::Utf8Arguments(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "render_page: %s\n", e.what());
    return 1;
  }
}

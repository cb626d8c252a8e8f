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
// Exit status: 0 the stream was written and reads back cleanly; 1 the job
// or its set-up failed; 2 bad command line or image; 3 the stream was
// written but does not read back.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "testing/fixtures/house_data/house_data.h"
#include "testing/fixtures/house_data/kind7_set.h"
#include "testing/fixtures/selection_tables/profiles.h"
#include "testing/harness/chromel/chromel_module.h"
#include "testing/harness/chromel/temp_resource_library.h"
#include "testing/harness/raster/preview.h"
#include "testing/harness/raster/raster_reader.h"
#include "testing/harness/stream/packet_stream.h"
#include "tools/render_page/library_choice.h"
#include "tools/render_page/page_image.h"
#include "tools/render_page/page_job.h"
#include "tools/render_page/print_mode.h"
#include "tools/render_page/stream_summary.h"
#include "tools/render_page/test_chart.h"

namespace render_page {
namespace {

enum ExitCode { kOk = 0, kJobFailed = 1, kBadInput = 2, kBadStream = 3 };

// The raster pages of the stream read back as the printer would print them
// (at the print mode's resolution, two-bit dots, as the job asks) and drawn
// as one picture per page beside the stream: <stream>.page<N>.ppm.
void WritePreview(const std::vector<uint8_t>& bytes, const std::string& streamPath, const PrintMode& mode) {
  stream::PacketStream packets;
  std::string error;
  if (!stream::ReadPacketStream(bytes.data(), bytes.size(), packets, &error)) return;
  const std::vector<uint8_t> payload = packets.Payload();
  raster::ReaderSetup setup;
  setup.resX = static_cast<uint16_t>(mode.outputResX);
  setup.resY = static_cast<uint16_t>(mode.outputResY);
  setup.bitsPerDot = 2;
  std::vector<raster::RasterPage> pages;
  if (!raster::ReadRaster(payload.data(), payload.size(), setup, pages, &error)) {
    std::printf("preview:  the raster commands do not read back: %s\n", error.c_str());
    return;
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    if (pages[i].headers == 0) continue;
    std::printf("passes:   page %zu, %d paper advances, %d raster headers, %zu dots\n", i + 1, pages[i].advances,
                pages[i].headers, pages[i].dots.size());
    const std::string path = streamPath + ".page" + std::to_string(i + 1) + ".ppm";
    const std::vector<uint8_t> ppm = raster::PreviewPpm(pages[i]);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(ppm.data()), static_cast<std::streamsize>(ppm.size()));
    if (file) std::printf("preview:  %s\n", path.c_str());
  }
}

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "render_page: %s\n", message.c_str());
  return code;
}

// The whole file, refused before reading when it is larger than any image
// the tool accepts.
bool ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    *error = "cannot open the file";
    return false;
  }
  const std::streamoff size = in.tellg();
  if (size < 0) {
    *error = "cannot tell the file's size";
    return false;
  }
  if (static_cast<unsigned long long>(size) > kMaxImageFileBytes) {
    *error = "the file is larger than any image of at most " + std::to_string(kMaxImageSide) + " pixels each way";
    return false;
  }
  bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    *error = "cannot read the file";
    return false;
  }
  return true;
}

std::string Describe(const PageJobResult& job) {
  return job.failedCall + " returned " + std::to_string(job.code);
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
  PageImage image;
  std::string source = "built-in test chart";
  if (argc == 3) {
    source = argv[2];
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadImageFile(source, bytes, &error) || !ReadPnm(bytes.data(), bytes.size(), image, &error)) {
      return Fail(kBadInput, source + ": " + error);
    }
  } else {
    image = TestChart();
  }
  std::printf("image:    %s, %d x %d %s pixels\n", source.c_str(), image.width, image.height,
              image.channels == 3 ? "RGB" : "grey");
  std::printf("mode:     %s, %d x %d dpi\n", mode->text, mode->outputResX, mode->outputResY);
  std::printf("dots:     %d bit%s per dot\n", bitsPerDot, bitsPerDot == 1 ? "" : "s");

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
  PageJobResult job;
  bool ownRan = false;
  if (AnyOwnBuilt(choice)) {
    JobLibraries own = libraries;
    if (choice.halftone.ownBuilt) own.halftone = choice.halftone.own;
    if (choice.pass.ownBuilt) own.pass = choice.pass.own;
    job = RenderPage(chromel, image, own, bitsPerDot, nullptr, *mode);
    ownRan = job.code == 0;
    if (ownRan) {
      libraries = own;
    } else {
      const std::string refused = "the job with the project's libraries failed: " + Describe(job);
      if (choice.halftone.ownBuilt) halftoneNote = refused;
      if (choice.pass.ownBuilt) passNote = refused;
      // The pass library may stand on its own while the halftone library
      // cannot yet: the stand-in's dots through the project's passes.
      if (choice.halftone.ownBuilt && choice.pass.ownBuilt && choice.halftone.standInBuilt) {
        JobLibraries passOnly = libraries;
        passOnly.pass = choice.pass.own;
        job = RenderPage(chromel, image, passOnly, bitsPerDot, nullptr, *mode);
        ownRan = job.code == 0;
        if (ownRan) libraries = passOnly;
      }
    }
  }
  if (!ownRan && mode->grey8) {
    return Fail(kJobFailed, std::string("the grey modes run on the project's halftone library only: ") + halftoneNote);
  }
  if (!ownRan) {
    for (const LibrarySlot* slot : {&choice.halftone, &choice.pass}) {
      if (!slot->standInBuilt) return Fail(kJobFailed, slot->standInName + " is missing beside the program");
    }
    job = RenderPage(chromel, image, libraries, bitsPerDot, nullptr, *mode);
  }
  const bool ownHalftone = libraries.halftone == choice.halftone.own;
  const bool ownPass = libraries.pass == choice.pass.own;
  std::printf("halftone: %s\n", ownHalftone ? (choice.halftone.ownName + " (the project's own" +
                                             (mode->grey8 ? ", second engine)" : ")")).c_str()
                                            : ("stand-in (" + halftoneNote + ")").c_str());
  std::printf("pass:     %s\n", ownPass ? (choice.pass.ownName + " (the project's own)").c_str()
                                        : ("stand-in (" + passNote + ")").c_str());
  if (job.code != 0) return Fail(kJobFailed, "the job failed: " + Describe(job));
  std::printf("bands:    %zu of up to %d lines\n", job.bands, kBandLines);

  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(job.stream.data()), static_cast<std::streamsize>(job.stream.size()));
  out.close();
  if (!out) return Fail(kJobFailed, outPath + ": cannot write the stream");
  std::printf("stream:   %s\n", outPath.c_str());

  const StreamSummary summary = SummariseStream(job.stream);
  std::fputs(FormatSummary(summary).c_str(), stdout);
  if (!summary.clean) return kBadStream;
  if (summary.pages != 1) return Fail(kBadStream, "one page was rendered but the stream holds " +
                                                      std::to_string(summary.pages));
  WritePreview(job.stream, outPath, *mode);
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

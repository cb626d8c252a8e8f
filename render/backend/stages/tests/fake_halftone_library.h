// In-process stand-ins for what a page stage calls: the halftone library
// (keeps copies of every record it was handed and of every line it was
// asked to halftone; its NvhtInit refuses the kinds it is told to), the
// pass stage (keeps every call) and the page's file reader.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "render/backend/bindings/halftone_library.h"
#include "render/backend/core/pass_lines.h"
#include "render/backend/core/stage_files.h"

namespace fakes {

struct SeenItem {
  uint32_t id = 0;
  const void* data = nullptr;
  int32_t intValue = 0;  // for items 1, 768 and 1024: the int behind the data
};

struct SeenSeparation {
  chromel::SepParams record{};
  bool hasList = false;
  std::vector<SeenItem> items;  // without the terminating item
  bool terminated = false;      // the item after the last had id 0
  std::vector<int32_t> tone;    // the nine tone values, when given
};

struct SeenInit {
  uint32_t version = 0;
  chromel::InitParams record{};
  chromel::HtConfig config{};
  SeenSeparation sep1;
  bool hasSep2 = false;
  SeenSeparation sep2;
  uint32_t result = 0;
};

struct SeenHalftone {
  uint64_t handle = 0;
  std::vector<uint8_t> in[4];  // the bytes of each input line (empty: null)
  bool inNull[4] = {true, true, true, true};
  const uint8_t* out[2] = {nullptr, nullptr};
  uint32_t planeStride = 0, bitOffset = 0, width = 0, xStart = 0, lineCount = 0, y = 0;
};

class FakeHalftoneLibrary : public chromel::HalftoneLibrary {
 public:
  // Kinds whose NvhtInit fails (the first separation's kind decides).
  std::set<int32_t> refusedKinds;
  uint32_t refusalCode = 512;
  uint32_t halftoneResult = 0;
  int32_t pageEndResult = 0;
  bool dutyEntry = false;
  // How many bytes of each input line to keep.
  size_t keepBytes = 16;

  std::vector<SeenInit> inits;
  std::vector<SeenHalftone> halftones;
  std::vector<uint64_t> ends;
  std::vector<uint64_t> pageEnds;
  uint64_t nextHandle = 0x1000;

  uint32_t Init(uint64_t* handle, uint32_t version, const chromel::InitParams* params) override;
  uint32_t End(uint64_t handle) override;
  uint32_t Halftone(uint64_t handle, uint8_t** inLines, uint8_t** outLines, uint32_t planeStride, uint32_t bitOffset,
                    uint32_t width, uint32_t xStart, uint32_t lineCount, uint32_t y, uint32_t reserved1,
                    uint64_t reserved2) override;
  int32_t PageEnd(uint64_t handle) override;
  bool HasDutyEntry() const override { return dutyEntry; }

  // The first separation's kind of every NvhtInit, in order.
  std::vector<int32_t> KindsTried() const;
};

class FakePassLines : public chromel::PassLines {
 public:
  struct Call {
    char kind;  // 'W' written, 'S' skipped
    int32_t count;
    int32_t firstLine;
    bool operator==(const Call& o) const { return kind == o.kind && count == o.count && firstLine == o.firstLine; }
  };
  std::vector<Call> calls;
  int32_t result = 0;

  int32_t WriteLines(int32_t count, int32_t firstLine) override;
  int32_t SkipLines(int32_t count, int32_t firstLine) override;
  // "W2@0 S4@2 ..." for compact expectations.
  std::string Text() const;
};

class FakeStageFiles : public chromel::StageFilesFactory {
 public:
  std::vector<uint8_t> toneBytes;         // empty: no tone curve
  std::vector<uint8_t> calibrationBytes;  // empty: no calibration
  std::vector<uint8_t> parameterBytes;    // empty: unreadable
  mutable std::vector<std::string> log;

  std::unique_ptr<chromel::StageFiles> Create() const override;
};

}  // namespace fakes

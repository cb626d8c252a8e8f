/*
 * Stands in for the halftone library, the pass stage and the page's files, recording what a stage
 * passes to them and answering with results the test has set. Init copies the separations' tone
 * values and item lists, and hands out the handles that later calls are recorded with. The pass
 * fake keeps its calls in order for Text to print. The factory's file objects write to a log in
 * their owner, so tests can check the order of loading and releasing.
 */
#include "render/backend/stages/tests/fake_halftone_library.h"

#include <algorithm>
#include <cstring>

namespace fakes {
namespace {

// The tone values and items are copied so that a test can check them without following the
// caller's pointers after Init has returned.
SeenSeparation Copy(const chromel::SepParams& sep) {
  SeenSeparation seen;
  seen.record = sep;
  if (sep.toneParams != nullptr) seen.tone.assign(sep.toneParams, sep.toneParams + chromel::kToneParamCount);
  if (sep.paramList != nullptr) {
    seen.hasList = true;
    const chromel::ParamItem* items = chromel::ParamListItems(sep.paramList);
    for (int32_t i = 0; i < sep.paramList->count; ++i) {
      SeenItem item;
      item.id = items[i].id;
      item.data = items[i].data;
      // Gamma, density and the separation value point to 32-bit integers, so their value is read
      // now; for other items only the pointer is kept.
      if ((item.id == 1 || item.id == 768 || item.id == 1024) && item.data != nullptr) {
        std::memcpy(&item.intValue, item.data, sizeof item.intValue);
      }
      seen.items.push_back(item);
    }
    // Looks one item past the count, where the list must hold its closing item with id 0.
    seen.terminated = items[sep.paramList->count].id == 0;
  }
  return seen;
}

}  // namespace

uint32_t FakeHalftoneLibrary::Init(uint64_t* handle, uint32_t version, const chromel::InitParams* params) {
  SeenInit seen;
  seen.version = version;
  seen.record = *params;
  if (params->config != nullptr) seen.config = *params->config;
  if (params->sep1 != nullptr) seen.sep1 = Copy(*params->sep1);
  if (params->sep2 != nullptr) {
    seen.hasSep2 = true;
    seen.sep2 = Copy(*params->sep2);
  }
  // A missing first separation counts as kind -1, so refusal can be set for that case too.
  const int32_t kind = params->sep1 != nullptr ? params->sep1->kind : -1;
  seen.result = refusedKinds.count(kind) != 0 ? refusalCode : 0;
  // Recorded before the result is acted on, so refused attempts also appear in `inits` and in
  // KindsTried.
  inits.push_back(seen);
  if (seen.result != 0) {
    *handle = 0;
    return seen.result;
  }
  *handle = nextHandle++;
  return 0;
}

uint32_t FakeHalftoneLibrary::End(uint64_t handle) {
  ends.push_back(handle);
  return 0;
}

uint32_t FakeHalftoneLibrary::Halftone(uint64_t handle, uint8_t** inLines, uint8_t** outLines, uint32_t planeStride,
                                       uint32_t bitOffset, uint32_t width, uint32_t xStart, uint32_t lineCount,
                                       uint32_t y, uint32_t, uint64_t) {
  SeenHalftone seen;
  seen.handle = handle;
  // Each non-null input line must have `keepBytes` readable bytes, so a test sets that to what the
  // stage promises. Null lines leave `inNull` as it was. Output lines are recorded as pointers and
  // nothing is written to them.
  for (int i = 0; i < 4; ++i) {
    if (inLines[i] == nullptr) continue;
    seen.inNull[i] = false;
    seen.in[i].assign(inLines[i], inLines[i] + keepBytes);
  }
  seen.out[0] = outLines[0];
  seen.out[1] = outLines[1];
  seen.planeStride = planeStride;
  seen.bitOffset = bitOffset;
  seen.width = width;
  seen.xStart = xStart;
  seen.lineCount = lineCount;
  seen.y = y;
  halftones.push_back(seen);
  return halftoneResult;
}

int32_t FakeHalftoneLibrary::PageEnd(uint64_t handle) {
  pageEnds.push_back(handle);
  return pageEndResult;
}

std::vector<int32_t> FakeHalftoneLibrary::KindsTried() const {
  std::vector<int32_t> kinds;
  for (const SeenInit& init : inits) kinds.push_back(init.sep1.record.kind);
  return kinds;
}

int32_t FakePassLines::WriteLines(int32_t count, int32_t firstLine) {
  // Recorded even when `result` is a failure, so a test sees the call that stopped the stage.
  calls.push_back({'W', count, firstLine});
  return result;
}

int32_t FakePassLines::SkipLines(int32_t count, int32_t firstLine) {
  calls.push_back({'S', count, firstLine});
  return result;
}

std::string FakePassLines::Text() const {
  std::string text;
  for (const Call& call : calls) {
    if (!text.empty()) text += ' ';
    text += call.kind + std::to_string(call.count) + "@" + std::to_string(call.firstLine);
  }
  return text;
}

namespace {

// Serves the owner's byte vectors without copying them, so the owner must outlive this object and
// its vectors must not change while a pointer is in use.
class Files : public chromel::StageFiles {
 public:
  explicit Files(const FakeStageFiles& owner) : owner_(owner) {}
  void LoadToneFiles(const char* keyPath) override {
    owner_.log.push_back(std::string("tone:") + keyPath);
    // Empty bytes stand for an absent file: the item keeps its null pointer and the accessor
    // returns null.
    if (!owner_.toneBytes.empty()) tone_ = {owner_.toneBytes.size(), owner_.toneBytes.data()};
    if (!owner_.calibrationBytes.empty()) cal_ = {owner_.calibrationBytes.size(), owner_.calibrationBytes.data()};
  }
  const common::FileItemData* toneCurve() const override { return tone_.bytes ? &tone_ : nullptr; }
  const common::FileItemData* calibration() const override { return cal_.bytes ? &cal_ : nullptr; }
  // After this both accessors return null again, as if nothing had been loaded.
  void ReleaseToneFiles() override {
    owner_.log.push_back("release");
    tone_ = {0, nullptr};
    cal_ = {0, nullptr};
  }
  const common::FileItemData* LoadParameterFile(const char* path) override {
    owner_.log.push_back(std::string("param:") + path);
    if (owner_.parameterBytes.empty()) return nullptr;
    parameters_ = {owner_.parameterBytes.size(), owner_.parameterBytes.data()};
    return &parameters_;
  }

 private:
  const FakeStageFiles& owner_;
  common::FileItemData tone_{0, nullptr};
  common::FileItemData cal_{0, nullptr};
  common::FileItemData parameters_{0, nullptr};
};

}  // namespace

std::unique_ptr<chromel::StageFiles> FakeStageFiles::Create() const { return std::make_unique<Files>(*this); }

}  // namespace fakes

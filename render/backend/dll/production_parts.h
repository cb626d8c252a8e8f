// The real parts of a chromel.dll job as the job holds them: each binding
// and the settings sit behind the job's small part interfaces, and the
// halftone binding and the pass stage also serve the page stages through
// their ports.
#pragma once

#include <memory>

#include "render/backend/bindings/ext_module_binding.h"
#include "render/backend/raster/ext_module_stage.h"
#include "render/backend/bindings/halftone_binding.h"
#include "render/backend/bindings/pass_binding.h"
#include "render/backend/bindings/resource_modules.h"
#include "render/backend/raster/weave_stage_holder.h"
#include "render/backend/job/job_parts.h"
#include "render/backend/settings/print_mode_settings.h"
#include "render/backend/stages/stage_ports.h"

namespace chromel {

// Joins two interfaces over one binding: the job holds it as parts::HalftoneBinding, while the
// page stages call it as HalftoneLibrary. Arguments and result codes pass through unchanged.
class HeldHalftone final : public parts::HalftoneBinding, public HalftoneLibrary {
 public:
  explicit HeldHalftone(const char* name) : real(name) {}
  uint32_t Init(uint64_t* handle, uint32_t version, const InitParams* params) override {
    return real.nvhtInit(handle, version, params);
  }
  uint32_t End(uint64_t handle) override { return real.nvhtEnd(handle); }
  uint32_t Halftone(uint64_t handle, uint8_t** inLines, uint8_t** outLines, uint32_t planeStride, uint32_t bitOffset,
                    uint32_t width, uint32_t xStart, uint32_t lineCount, uint32_t y, uint32_t reserved1,
                    uint64_t reserved2) override {
    return real.halftone(handle, inLines, outLines, planeStride, bitOffset, width, xStart, lineCount, y, reserved1,
                         reserved2);
  }
  int32_t PageEnd(uint64_t handle) override { return real.halftonePageEnd(handle); }
  // The answer affects what a page sends: a job density goes into the parameter list as item 768
  // only when the library has no duty entry.
  bool HasDutyEntry() const override { return real.HasDutyEntry(); }

  // The chromel:: prefix is needed here and in the classes below that repeat a base's name: the
  // plain name would find the base class from parts, not the real binding. The member is public so
  // that code holding the concrete type can reach the binding itself.
  chromel::HalftoneBinding real;
};

class HeldModules final : public parts::ResourceModules {
 public:
  HeldModules(const char* const* names, int32_t count) : real(names, count) {}
  chromel::ResourceModules real;
};

class HeldSettings final : public parts::PrintModeSettings {
 public:
  // The finder supplies the resources the settings are read from, so it must be ready before this
  // object is constructed.
  HeldSettings(const JobDesc& desc, const ResourceFinder& finder) : real(desc, finder) {}
  chromel::PrintModeSettings real;
};

class HeldPass final : public parts::PassBinding {
 public:
  explicit HeldPass(const char* name) : real(name) {}
  chromel::PassBinding real;
};

class HeldExtension final : public parts::ExtModuleBinding {
 public:
  explicit HeldExtension(const char* name) : real(name) {}
  chromel::ExtModuleBinding real;
};

class HeldExtensionStage final : public parts::ExtModuleStage {
 public:
  // The binding is taken by reference and not owned here, so the extension module's holder has to
  // stay alive while the stage is in use.
  HeldExtensionStage(chromel::ExtModuleBinding& binding, const ExtStageParams& params) : real(binding, params) {}
  int32_t Start() override { return real.Start(); }
  void End() override { real.End(); }
  chromel::ExtModuleStage real;
};

// The pass stage holder; the raster page stages hand it their lines.
class HeldWeave final : public chromel::WeaveStageHolder, public PassLines {
 public:
  // Derives from the holder instead of wrapping it in a member, so one object is both the pass
  // stage and the PassLines port.
  explicit HeldWeave(const WeaveStageParams& params) : chromel::WeaveStageHolder(params) {}
  int32_t WriteLines(int32_t count, int32_t firstLine) override {
    // The qualified name calls the base version directly. A plain WriteLines would resolve to this
    // override again and recurse without end.
    return chromel::WeaveStageHolder::WriteLines(count, firstLine);
  }
  int32_t SkipLines(int32_t count, int32_t firstLine) override {
    // Qualified for the same reason as in WriteLines.
    return chromel::WeaveStageHolder::SkipLines(count, firstLine);
  }
};

}  // namespace chromel

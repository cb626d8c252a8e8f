// The parts a job of chromel.dll is built from: the library bindings, the
// print-mode settings, the band geometry and pass stage, the command
// writers of both paths and the page stages.
#pragma once

#include "render/backend/bindings/ext_module_binding.h"
#include "render/backend/bindings/halftone_binding.h"
#include "render/backend/bindings/pass_binding.h"
#include "render/backend/bindings/resource_modules.h"
#include "render/backend/geometry/band_geometry.h"
#include "render/backend/job/job_parts.h"
#include "render/backend/raster/weave_stage_holder.h"
#include "render/backend/settings/print_mode_settings.h"
#include "render/backend/tagged/jpeg_band_writer.h"
#include "render/backend/tagged/tagged_command_set.h"

namespace chromel {

// What a job of chromel.dll keeps, by its real types.
struct ChromelKinds {
  using Halftone = HalftoneBinding;
  using Modules = ResourceModules;
  using Settings = PrintModeSettings;
  using Geometry = BandGeometry;
  using Pass = PassBinding;
  using Extension = ExtModuleBinding;
  using TaggedSet = TaggedCommandSet;
  using PassStage = WeaveStageHolder;
  using JpegWriter = JpegBandWriter;
};

// One stateless instance of each factory serves every job.
JobFactories<ChromelKinds> ProductionJobParts();

}  // namespace chromel

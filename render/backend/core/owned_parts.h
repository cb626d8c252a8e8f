// Parts that the job builds, keeps and releases in a fixed order but never
// calls itself: other parts reach them through the JobContext. Each is
// implemented by the part it names; the job only needs to own it.
#pragma once

namespace chromel::parts {

// The bound halftone library; deleting it frees the library.
class HalftoneBinding {
 public:
  virtual ~HalftoneBinding() = default;
};

// The opened resource modules named by the job environment.
class ResourceModules {
 public:
  virtual ~ResourceModules() = default;
};

// The job's print-mode values and flag booleans.
class PrintModeSettings {
 public:
  virtual ~PrintModeSettings() = default;
};

// Line geometry and the band buffer of the job.
class BandGeometry {
 public:
  virtual ~BandGeometry() = default;
};

// The bound pass library (raster path); deleting it frees the library.
class PassBinding {
 public:
  virtual ~PassBinding() = default;
};

// The bound extension module; deleting it frees the module.
class ExtModuleBinding {
 public:
  virtual ~ExtModuleBinding() = default;
};

// The tagged path's command set.
class TaggedCommandSet {
 public:
  virtual ~TaggedCommandSet() = default;
};

}  // namespace chromel::parts

/*
 * Builds the complete fixture profile in a helper, because the base class constructor writes the
 * DLL from it before this constructor's body runs.
 */
#include "testing/harness/chromel/standard_profile_library.h"

#include "testing/fixtures/selection_tables/profiles.h"

namespace caller {
namespace {

fixtures::ResourceLibraryBuilder StandardProfile() {
  fixtures::ResourceLibraryBuilder library;
  fixtures::AddStandardProfile(library);
  return library;
}

}  // namespace

StandardProfileLibrary::StandardProfileLibrary() : TempResourceLibrary(StandardProfile()) {}

}  // namespace caller

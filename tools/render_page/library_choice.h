// Which halftone and pass libraries the page goes through: the project's own
// (dithra.dll, weftrun.dll beside the program) where they are built, the
// stand-ins where they are not. A job that the project's libraries cannot
// run is run again on the stand-ins, and the choice says why.
#pragma once

#include <string>

namespace render_page {

struct LibrarySlot {
  std::string own;      // the project's library, full path
  std::string standIn;  // the stand-in, full path
  bool ownBuilt = false;
  bool standInBuilt = false;
  std::string ownName;  // e.g. "dithra.dll", for the messages
  std::string standInName;
};

struct LibraryChoice {
  LibrarySlot halftone;
  LibrarySlot pass;
};

// The libraries beside the running program.
LibraryChoice LibrariesBesideProgram();

// A job that only the project's halftone library can run (the second
// engine's print modes): the stand-in is no fallback for it.
inline LibraryChoice WithoutHalftoneStandIn(LibraryChoice choice) {
  choice.halftone.standInBuilt = false;
  return choice;
}

// True when at least one of the project's libraries is built, so that a
// first attempt with them is worth making.
inline bool AnyOwnBuilt(const LibraryChoice& choice) { return choice.halftone.ownBuilt || choice.pass.ownBuilt; }

}  // namespace render_page

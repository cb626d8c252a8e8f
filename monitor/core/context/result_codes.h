// The negative result codes of the status library's exports. Each export's
// own description says which of them it returns; the one-shot status read
// uses some of the same numbers with meanings of its own.
#pragma once

namespace pellark {

enum ExportResult : int {
  kResultFailure = -1,             // general failure of an export that returns 0/1/-1
  kResultNullArgument = -50,       // a required pointer is null
  kResultEmptyPrinter = -51,       // the printer name is empty
  kResultNoDriver = -52,           // no driver name for the printer
  kResultDriverLookup = -53,       // the spooler's driver and port lookup failed
  kResultOtherModel = -55,         // resource libraries not loaded / the printer reports another model
  kResultNoProfile = -56,          // no profile file for the printer
  kResultBufferTooSmall = -57,     // the needed size has been written back
  kResultLevelUnsupported = -58,   // the supported level has been set to 1
  kResultChipCheck = -59,          // chip status check failed, or no working memory
  kResultNoBidiLibrary = -60,      // the bidirectional library is not available
  kResultNoChannel = -61,          // no read-write channel could be selected or opened
  kResultDetailTooSmall = -62,     // the detail buffer's size has been set to 80
  kResultNoInk = -68,              // none of the colour bits names an ink
  kResultRedirection = -69,        // binding the per-user registry redirection failed
  kResultNoResourceLibrary = -71,  // the resource library did not load
  kResultInterfaceBusy = -72,      // another thread or process uses the information interface
  kResultException = -99,          // an exception was raised while the export worked
};

}  // namespace pellark

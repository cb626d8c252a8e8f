/*
 * Creates the library instance for a page and, when the first try is refused, goes through a fixed
 * list of other separation kinds until one is accepted. The kinds are written straight into the
 * caller's separation records, to which the init record points, so after the call these hold the
 * kind tried last.
 */
#include "render/backend/stages/halftone_setup.h"

#include "render/backend/diagnostics/diagnostics_reporter.h"
#include "render/backend/stages/stage_codes.h"

namespace chromel {
namespace {

HalftoneSettingsRecord SettingsOf(const HalftoneSetupRecords& records) {
  HalftoneSettingsRecord settings{};
  settings.color = static_cast<int32_t>(records.config->colourType);
  settings.intent1 = records.sep1->kind;
  settings.intent2 = records.sep2 != nullptr ? records.sep2->kind : -1;
  settings.media = records.sep1->mediaCode;
  settings.resolutionX = static_cast<int32_t>(records.config->resX);
  settings.resolutionY = static_cast<int32_t>(records.config->resY);
  return settings;
}

}  // namespace

int32_t SeparationKind(int32_t intent) {
  switch (intent) {
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 12:
      return intent;
    case -1:
      return -1;
    default:
      return 0;
  }
}

int32_t RunHalftoneSetup(HalftoneLibrary& library, uint32_t version, const HalftoneSetupRecords* records,
                         const int32_t intents[2], uint64_t* handle, const char* reportName) {
  if (version != 1 || records == nullptr || records->init == nullptr || records->sep1 == nullptr ||
      records->config == nullptr || intents == nullptr || handle == nullptr) {
    return kStageBadSetup;
  }
  // The library refuses a first separation without a kind, and the
  // fallbacks need one to change: an intent that gives none is refused
  // before the library sees it.
  const int32_t kind1 = SeparationKind(intents[0]);
  if (kind1 == -1) return kStageBadSetup;
  const int32_t kind2 = SeparationKind(intents[1]);
  // A second intent without a second record, or a record without an intent, still gives a single
  // separation.
  const bool two = kind2 != -1 && records->sep2 != nullptr;

  InitParams& init = *records->init;
  records->sep1->kind = kind1;
  if (two) records->sep2->kind = kind2;
  init.dualFlag = two ? 1 : 0;
  init.sep1 = records->sep1;
  init.sep2 = two ? records->sep2 : nullptr;
  const HalftoneSetupRecords used{records->init, records->sep1, two ? records->sep2 : nullptr, records->config};

  uint32_t code = library.Init(handle, version, &init);
  if (code == 0) return 0;

  // Taken before the loop overwrites the kinds, so that each report can set the first settings
  // beside the ones just tried.
  const HalftoneSettingsRecord asAsked = SettingsOf(used);
  const DiagnosticsReporter reporter(reportName);
  for (int32_t kind : kFallbackKinds) {
    // Skips a kind only when both separations started with it. With one separation, a first kind
    // of 5 is tried again as the first fallback.
    if (two && kind1 == kind && kind2 == kind) continue;
    used.sep1->kind = kind;
    if (two) used.sep2->kind = kind;
    code = library.Init(handle, version, &init);
    const HalftoneSettingsRecord records2[2] = {asAsked, SettingsOf(used)};
    if (code == 0) {
      reporter.Report(kEventRetrySucceeded, 2, records2);
      return 0;
    }
    reporter.Report(kEventRetryFailed, 2, records2);
  }
  reporter.Report(kEventAllRetriesFailed, 0, nullptr);
  // The code comes from the last fallback tried, not from the first refusal.
  return MapHalftoneCode(code);
}

}  // namespace chromel

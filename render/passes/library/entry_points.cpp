/*
 * Checks the arguments of the library's operations, packs them into the structures the pass code
 * takes and turns the outcome into 1 or 0. Init goes through Init2 to InitState, and Write goes
 * through Write2 to WriteBand, so a rule set in the wider form holds for the narrower one too. A
 * state handed out by Init2 belongs to the caller, who passes it to the write calls and at last to
 * End. MemSize and UniKolt work without a state.
 */
#include "render/passes/library/entry_points.h"

#include "render/passes/band/write_band.h"
#include "render/passes/commands/emit_command.h"
#include "render/passes/init/init_state.h"
#include "render/passes/pass_mode/build_state.h"
#include "render/passes/pass_mode/mem_size.h"
#include "render/passes/state/fv_state.h"

namespace weftrun {
namespace {

// The band as lines: form 0 carries six planes, the others stay null.
bool BandLines(const FvBand& band, FvLines& lines) {
  if (!band.data) return false;
  if (band.form == 1) {
    // Form 1 data already is an FvLines and is copied as it stands; form 0 is converted below.
    lines = *static_cast<const FvLines*>(band.data);
    return true;
  }
  if (band.form != 0) return false;
  const auto& source = *static_cast<const FvBandSource*>(band.data);
  lines = FvLines{};
  lines.leftBytes = source.leftBytes;
  lines.lineBytes = source.lineBytes;
  lines.firstLine = source.firstLine;
  lines.lineCount = source.lineCount;
  for (int k = 0; k < kFvSourcePlanes; ++k) lines.planes[k] = source.planes[k];
  return true;
}

}  // namespace

int32_t Init2(FvState** out, int32_t colourFormat, uint16_t resX, uint16_t resY, int32_t kind, uint32_t flags,
              int32_t startX, int32_t lineBytes, int32_t printEnd, const FvEnv* env, const FvExtra* extra) {
  if (!out) return 0;
  *out = nullptr;
  // Without an output procedure nothing the state formats could leave.
  if (!env || !env->outputProc) return 0;
  BuildArgs args;
  args.colourFormat = colourFormat;
  args.resX = resX;
  args.resY = resY;
  args.kind = kind;
  args.flags = flags;
  args.startX = startX;
  args.lineBytes = lineBytes;
  args.printEnd = printEnd;
  args.env = env;
  args.extra = extra;
  // FvStatePtr owns the state until release() passes it to the caller; on failure *out keeps the
  // null set above.
  FvStatePtr state = InitState(args);
  if (!state) return 0;
  *out = state.release();
  return 1;
}

int32_t Init(FvState** out, int32_t colourFormat, uint16_t resX, uint16_t resY, int32_t kind, uint16_t flags,
             int16_t startX, int16_t lineBytes, int32_t printEnd, const FvEnv* env) {
  // The 16-bit values widen by their own signedness: flags 0x8000 stays 0x00008000, while a startX
  // of -1 stays -1.
  return Init2(out, colourFormat, resX, resY, kind, flags, startX, lineBytes, printEnd, env, nullptr);
}

int32_t Write2(FvState* state, const FvBand* band, int32_t endOfPage, int32_t allowDrain, int32_t blank) {
  if (!state || state->run.sizingOnly) return 0;
  // The end of a page wins over the band: a band passed along with it is not looked at.
  if (endOfPage) return WriteBand(*state, nullptr, endOfPage, allowDrain, blank);
  FvLines lines{};
  if (!band || !BandLines(*band, lines)) return 0;
  return WriteBand(*state, &lines, 0, allowDrain, blank);
}

int32_t Write(FvState* state, const FvBandSource* source, int32_t endOfPage, int32_t allowDrain, int32_t blank) {
  FvBand band{};
  band.form = 0;
  band.data = source;
  // A null source must stay a null band, as an end-of-page call may come without lines; without
  // endOfPage, Write2 then returns 0.
  return Write2(state, source ? &band : nullptr, endOfPage, allowDrain, blank);
}

int32_t End(FvState* state) {
  // The destructor of `owned` does the release when the function returns.
  FvStatePtr owned(state);
  return 1;
}

int32_t MemSize(int32_t colourFormat, uint16_t resX, uint16_t resY, int32_t kind, uint32_t flags, int32_t lineBytes,
                const FvEnv* env, const FvExtra* extra, FvMemInfo* out) {
  if (!out) return 0;
  BuildArgs args;
  args.colourFormat = colourFormat;
  args.resX = resX;
  args.resY = resY;
  args.kind = kind;
  args.flags = flags;
  args.lineBytes = lineBytes;
  args.env = env;
  args.extra = extra;
  return MeasureState(args, *out);
}

int32_t UniKolt(const FvEnv* env, int32_t type, const void* bytes, int32_t length) {
  if (!env || !env->outputProc) return 0;
  return FvEmitCommand(env, type, bytes, length) ? 1 : 0;
}

}  // namespace weftrun

// Stand-in for the optional extension module: ordinals 501 to 503 with the
// back end's call signatures. It records what it receives, exercises the
// service table and the pass library's value entry it is handed, and
// returns the result named by the environment variable STANDIN_EXT_RESULT
// (default 0). Every call is appended as one line to the file named by
// STANDIN_LOG.
#include <windows.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/backend/bindings/extension_module_api.h"
#include "testing/doubles/support/standin_env.h"
#include "testing/doubles/support/standin_log.h"

namespace {

using chromel::ExtDataRecord;
using chromel::ExtJobRecord;
using chromel::ServiceTable;

int32_t ScriptedResult() { return doubles::EnvNumber("STANDIN_EXT_RESULT", 0); }

// The handle the extension gives the back end: freed with the service table
// it was allocated from.
struct Handle {
  chromel::SvcFreeFn free;
  char tag[8];
};

// The first printable characters of the data file (it is not terminated).
void Preview(const void* data, char (&out)[17]) {
  const char* bytes = static_cast<const char*>(data);
  size_t i = 0;
  for (; bytes && i < sizeof out - 1 && std::isprint(static_cast<unsigned char>(bytes[i])); ++i) out[i] = bytes[i];
  out[i] = '\0';
}

}  // namespace

extern "C" {

int32_t CHROMEL_WINAPI ExtOpen(void** handle, ExtDataRecord* data, ExtJobRecord* job, chromel::FvState* passState,
                               void* workBlock, chromel::FvGetValueFn getValue, const ServiceTable* services) {
  int32_t result = ScriptedResult();
  if (!handle || !data || !job || !services) {
    doubles::StandinLog("extension open missing-arguments");
    return result;
  }
  char preview[17];
  Preview(data->dataFile, preview);
  uint16_t value0 = 0;
  int32_t got = getValue ? getValue(passState, 0, &value0, sizeof value0) : -1;

  // Exercise the table: a zero-filled block, the two counters, fill, free.
  uint32_t leading = 0, trailing = 0;
  int32_t freed = 0;
  uint8_t* block = static_cast<uint8_t*>(services->alloc ? services->alloc(10) : nullptr);
  if (block) {
    leading = services->countLeadingZeros(block, 10);
    services->fill(block + 2, 5, 1);
    trailing = services->countTrailingZeros(block, 10);
    freed = services->free(block);
  }
  if (workBlock) std::memcpy(workBlock, "EXT", 4);

  doubles::StandinLog("extension open data=%s value10000=%d flag2Clear=%d zero=%d mode=%u imageLength=%d sameState=%d "
      "sameWork=%d sameGetValue=%d sameServices=%d getValue0=%d value0=%u alloc=%d leading=%u trailing=%u "
      "freed=%d nulls=%d result=%d",
      preview, data->mediaValue, data->flag2Clear, data->zero, data->mode, job->imageLength,
      job->passState == passState, job->workBlock == workBlock, job->getValue == getValue,
      job->services == services, got, value0, block != nullptr, leading, trailing, freed,
      services->none1 == nullptr && services->none8[0] == nullptr && services->none8[4] == nullptr, result);
  if (services->log) services->log("extension says %d\n", 42);

  Handle* h = static_cast<Handle*>(services->alloc(sizeof(Handle)));
  if (h) {
    h->free = services->free;
    std::memcpy(h->tag, "standin", 8);
  }
  *handle = h;
  return result;
}

int32_t CHROMEL_WINAPI ExtClose(void* handle) {
  Handle* h = static_cast<Handle*>(handle);
  doubles::StandinLog("extension close handle=%s", h ? h->tag : "null");
  if (h) h->free(h);
  return 0;
}

void CHROMEL_WINAPI ExtHook() { doubles::StandinLog("extension hook"); }

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

}  // extern "C"

#include "render/backend/raster/pass_output_sink.h"

#include "render/backend/output/output_buffer.h"

namespace chromel {

int32_t CHROMEL_WINAPI PassOutputSink(const void* bytes, int32_t length, int32_t flush, void* context) {
  if (!context || length < 0 || (!bytes && length > 0)) return 0;
  auto* output = static_cast<OutputBuffer*>(context);
  try {
    output->Append(bytes, static_cast<uint32_t>(length));
    if (flush == 1) output->Flush();
  } catch (...) {
    // A write failure of the caller's callback; the pass library reports it
    // as its own failure, which the job turns into its result code.
    return 0;
  }
  return 1;
}

}  // namespace chromel

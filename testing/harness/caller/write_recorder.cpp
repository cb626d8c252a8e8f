/*
 * Logs each write made through a C-style callback and answers 1 or 0 according to the configured
 * refusal. The static callback finds its recorder through the context pointer, and the query
 * methods derive their results from the same call list.
 */
#include "testing/harness/caller/write_recorder.h"

namespace caller {

int32_t CHROMEL_WINAPI WriteRecorder::Proc(void* context, const void* bytes, uint32_t length) {
  auto* self = static_cast<WriteRecorder*>(context);
  const auto* from = static_cast<const uint8_t*>(bytes);
  Call call;
  call.bytes.assign(from, from + length);
  // Numbered from the log's length, so Clear() restarts the count at 1.
  const int number = static_cast<int>(self->calls_.size()) + 1;
  call.accepted = !(self->failOnCall != 0 &&
                    (number == self->failOnCall || (self->failFromThenOn && number > self->failOnCall)));
  self->calls_.push_back(std::move(call));
  return self->calls_.back().accepted ? 1 : 0;
}

std::vector<uint32_t> WriteRecorder::Sizes() const {
  std::vector<uint32_t> sizes;
  for (const Call& call : calls_) sizes.push_back(static_cast<uint32_t>(call.bytes.size()));
  return sizes;
}

std::vector<uint8_t> WriteRecorder::Accepted() const {
  std::vector<uint8_t> joined;
  for (const Call& call : calls_) {
    if (call.accepted) joined.insert(joined.end(), call.bytes.begin(), call.bytes.end());
  }
  return joined;
}

chromel::JobEnv WriteRecorder::Env() {
  chromel::JobEnv env{};
  env.writeProc = proc();
  // A raw pointer to this recorder, which must outlive the environment and stay in place.
  env.writeContext = context();
  return env;
}

}  // namespace caller

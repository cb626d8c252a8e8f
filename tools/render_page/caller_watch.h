// The main job's program and the script that started it: the script hands
// the program, as its standard input, a pipe whose only writer the script
// holds, so the end of that input means the script is gone (even killed
// outright, when it can stop nothing itself) and the job stops at its next
// band instead of running on as an orphan.
#pragma once

#include <atomic>
#include <memory>

namespace render_page {

class CallerWatch {
 public:
  // Reads standard input to its end on a thread of its own, detached: it
  // may still be waiting in a read when the program ends.
  void Start();
  // Whether the input has ended (never, unless started).
  bool gone() const { return gone_->load(); }

 private:
  std::shared_ptr<std::atomic<bool>> gone_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace render_page

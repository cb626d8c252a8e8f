// A process-wide slot holding the implementation of one platform seam.
// Production code asks Active(); a test installs a replacement for its scope.
// The slot is the only mutable global a seam has, and it sits under a lock.
#pragma once

#include <mutex>

namespace common {

template <typename Interface>
class SeamSlot {
 public:
  explicit SeamSlot(Interface& platform) : platform_(platform), active_(&platform) {}

  Interface& Active() {
    std::lock_guard<std::mutex> lock(mutex_);
    return *active_;
  }
  Interface& Platform() { return platform_; }

  // Installs `replacement` until destroyed; restores what was there before.
  class Override {
   public:
    Override(SeamSlot& slot, Interface& replacement) : slot_(slot) {
      std::lock_guard<std::mutex> lock(slot_.mutex_);
      previous_ = slot_.active_;
      slot_.active_ = &replacement;
    }
    ~Override() {
      std::lock_guard<std::mutex> lock(slot_.mutex_);
      slot_.active_ = previous_;
    }
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

   private:
    SeamSlot& slot_;
    Interface* previous_ = nullptr;
  };

 private:
  Interface& platform_;
  std::mutex mutex_;
  Interface* active_;
};

}  // namespace common

#include "monitor/core/progress/wait_reason.h"

namespace pellark {
namespace {

// Each step: the preferred bit, else its alternative (0: none).
struct PriorityStep {
  uint32_t first;
  uint32_t otherwise;
};
constexpr PriorityStep kPriority[] = {
    {0x1, 0},      {0x4000, 0},     {0x8000, 0}, {0x40, 0},  {0x80, 0},
    {0x100, 0x20}, {0x20000, 0x10}, {0x200, 0x8}, {0x400, 0x2}, {0x4, 0x2000},
};

}  // namespace

uint32_t PickWaitReason(uint32_t word) {
  for (const PriorityStep& step : kPriority) {
    if (word & step.first) return step.first;
    if (word & step.otherwise) return step.otherwise;
  }
  return word & (~word + 1u);  // the lowest set bit
}

uint32_t WaitBitsToWriteBack(uint32_t before, uint32_t after) {
  const uint32_t changed = before & ~after;
  if (changed == 0x20 || changed == 0x20000) return 0;
  return changed;
}

}  // namespace pellark

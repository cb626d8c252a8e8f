// The one loop the status window runs effects from: effects run one after
// the other, and what one of them gives back (the effects a step returned,
// or a request for a step) runs next, before the rest of the list, so the
// order is the one a nested run would have had without any effect calling
// back into a step. A message the window sends to itself while an effect
// runs starts its own loop.
#pragma once

#include <deque>

#include "monitor/ui/window/detail_model.h"

namespace pellark {

// `runOne(effect)` carries out one effect or asks its step and returns what
// follows from it.
template <typename RunOne>
void RunEffectLoop(const DetailEffects& effects, RunOne runOne) {
  std::deque<DetailEffect> queue(effects.begin(), effects.end());
  while (!queue.empty()) {
    const DetailEffect effect = queue.front();
    queue.pop_front();
    const DetailEffects next = runOne(effect);
    queue.insert(queue.begin(), next.begin(), next.end());
  }
}

}  // namespace pellark

// What the user cannot see or reach in a laid-out window: visible sibling
// controls that overlap, and visible controls that reach outside their
// parent's client area. A group box may hold other controls whole; any
// other overlap the window means to have is named by the caller, with its
// reason.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace window {

// Two sibling control ids whose overlap the window means; `reason` says why.
struct IntendedOverlap {
  int first;
  int second;
  const char* reason;
};

struct LayoutFault {
  int id;     // the control at fault
  int other;  // the sibling it overlaps, or -1 when it lies outside the client area
  RECT rect;       // client coordinates of the parent
  RECT otherRect;  // the sibling's, or the parent's client area
};

// The faults among the direct children of `parent` that have WS_VISIBLE set
// and a non-empty rectangle (the parent itself may be hidden).
std::vector<LayoutFault> FindLayoutFaults(HWND parent, const std::vector<IntendedOverlap>& intended = {});

// One line per fault, e.g. "1003 (10,20)-(50,34) overlaps 1004 (40,20)-(90,34)".
std::string DescribeLayoutFaults(const std::vector<LayoutFault>& faults);

}  // namespace window

/*
 * Gathers a window's visible, non-empty direct children in the parent's client coordinates, then
 * checks each against the client area and each pair for shared area. An overlap is dropped when a
 * group box holds the other control whole or the caller listed the two ids. The faults come back
 * as plain data, which a second function turns into text for a test's message.
 */
#include "testing/harness/window/layout_faults.h"

#include <sstream>

namespace window {
namespace {

struct Child {
  HWND hwnd;
  int id;
  RECT rect;
  bool groupBox;
};

bool IsGroupBox(HWND hwnd) {
  wchar_t name[16] = {};
  ::GetClassNameW(hwnd, name, 16);
  // The button type is a number in the low style bits, not a set of flags: BS_GROUPBOX is 7 and
  // BS_AUTOCHECKBOX is 3, so the bits are masked and compared whole.
  return ::lstrcmpiW(name, L"Button") == 0 && (::GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool Intended(const std::vector<IntendedOverlap>& intended, int a, int b) {
  for (const IntendedOverlap& pair : intended) {
    // Matched both ways round, because sibling order, not the caller, decides which control comes
    // first.
    if ((pair.first == a && pair.second == b) || (pair.first == b && pair.second == a)) return true;
  }
  return false;
}

void Put(std::ostringstream& out, const RECT& r) {
  out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

}  // namespace

std::vector<LayoutFault> FindLayoutFaults(HWND parent, const std::vector<IntendedOverlap>& intended) {
  RECT client{};
  ::GetClientRect(parent, &client);
  std::vector<Child> children;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // Reads the child's own style bit; IsWindowVisible would also fail for every child of a hidden
    // parent.
    if ((::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) == 0) continue;
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    if (r.right <= r.left || r.bottom <= r.top) continue;
    children.push_back({child, ::GetDlgCtrlID(child), r, IsGroupBox(child)});
  }
  std::vector<LayoutFault> faults;
  for (size_t i = 0; i < children.size(); ++i) {
    const Child& a = children[i];
    if (!Contains(client, a.rect)) faults.push_back({a.id, -1, a.rect, client});
    for (size_t j = i + 1; j < children.size(); ++j) {
      const Child& b = children[j];
      RECT common{};
      // Edges that merely touch share no area: spans 10 to 50 and 50 to 90 are no overlap.
      if (!::IntersectRect(&common, &a.rect, &b.rect)) continue;
      if (a.groupBox && Contains(a.rect, b.rect)) continue;
      if (b.groupBox && Contains(b.rect, a.rect)) continue;
      if (Intended(intended, a.id, b.id)) continue;
      faults.push_back({a.id, b.id, a.rect, b.rect});
    }
  }
  return faults;
}

std::string DescribeLayoutFaults(const std::vector<LayoutFault>& faults) {
  std::ostringstream out;
  for (const LayoutFault& f : faults) {
    out << f.id << " ";
    Put(out, f.rect);
    if (f.other < 0) {
      out << " lies outside the client area ";
    } else {
      out << " overlaps " << f.other << " ";
    }
    Put(out, f.otherRect);
    out << "\n";
  }
  return out.str();
}

}  // namespace window

/*
 * Puts a painted child window in place of a dialog's placeholder control. Create measures and
 * hides the placeholder, registers the window class, makes the window and computes the geometry
 * once from its client area. The window procedure finds its object through the window's user data,
 * which is set at WM_NCCREATE, and passes painting to Paint. SetModule must be called before
 * Create, and the object must stay at one address while the window exists.
 */
#include "monitor/ui/dialogs/ink_order/sector_graph.h"

namespace pellark {

CSectorGraph::~CSectorGraph() {
  // The user data is cleared first, so messages sent during DestroyWindow no longer reach an
  // object that is being destroyed.
  if (hwnd_ && ::IsWindow(hwnd_)) {
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    ::DestroyWindow(hwnd_);
  }
  // Another graph of the same module may still have windows: the class then
  // stays until the last one goes.
  if (registered_) ::UnregisterClassW(kSectorGraphClass, module_);
}

void CSectorGraph::Clear() {
  owner_ = nullptr;
  id_ = 0;
  client_ = RECT{};
  window_ = RECT{};
}

bool CSectorGraph::Create(HWND dialog, int id, DWORD style) {
  HWND placeholder = dialog ? ::GetDlgItem(dialog, id) : nullptr;
  if (!placeholder || hwnd_) {
    Clear();
    return false;
  }
  owner_ = dialog;
  id_ = id;
  RECT size{};
  ::GetClientRect(placeholder, &size);
  // GetWindowRect gives screen coordinates, but a child is placed in its parent's client
  // coordinates, so both corners are mapped.
  RECT place{};
  ::GetWindowRect(placeholder, &place);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
  ::ShowWindow(placeholder, SW_HIDE);

  WNDCLASSW wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &CSectorGraph::Procedure;
  wc.hInstance = module_;
  wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kSectorGraphClass;
  // When another graph has already registered the class, its registration is shared and
  // registered_ stays false.
  if (::RegisterClassW(&wc)) {
    registered_ = true;
  } else if (::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    Clear();
    return false;
  }
  hwnd_ = ::CreateWindowExW(0, kSectorGraphClass, L"CSectorGraph", style | WS_CHILD, place.left, place.top,
                            size.right - size.left, size.bottom - size.top, dialog,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module_, this);
  if (!hwnd_) {
    Clear();
    return false;
  }
  // The graph takes the placeholder's place among its siblings too, so a
  // control drawn beneath the placeholder stays beneath the graph.
  ::SetWindowPos(hwnd_, placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::GetClientRect(hwnd_, &client_);
  ::GetWindowRect(hwnd_, &window_);
  {
    // Painting reads the geometry through Geometry() under the same lock.
    std::lock_guard<std::mutex> lock(lock_);
    geometry_ = ComputeSectorGeometry(client_.left, client_.top, client_.right, client_.bottom);
  }
  ::InvalidateRect(hwnd_, nullptr, TRUE);
  ::ShowWindow(hwnd_, SW_SHOW);
  return true;
}

SectorGeometry CSectorGraph::Geometry() const {
  std::lock_guard<std::mutex> lock(lock_);
  return geometry_;
}

LRESULT CALLBACK CSectorGraph::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
  }
  const auto* self = reinterpret_cast<const CSectorGraph*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT: {
      // With no object attached, DefWindowProc handles the message and validates the region;
      // otherwise WM_PAINT would keep coming.
      if (!self) break;
      PAINTSTRUCT ps{};
      HDC dc = ::BeginPaint(hwnd, &ps);
      if (dc) self->Paint(dc);
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    // The DC belongs to the sender, so there is no BeginPaint or EndPaint here.
    case WM_PRINTCLIENT:
      if (!self) break;
      self->Paint(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_NCDESTROY:
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace pellark

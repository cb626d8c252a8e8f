#include "testing/harness/window/window_capture.h"

#include <vector>

#include "common/win32/gdi.h"
#include "testing/harness/window/thread_activation.h"
#include "testing/harness/window/window_thread_call.h"

namespace window {
namespace {

class MemoryCanvas {
 public:
  MemoryCanvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = ::GetDC(nullptr);
    dc_.reset(::CreateCompatibleDC(screen));
    ::ReleaseDC(nullptr, screen);
    bitmap_.reset(::CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
    if (dc_ && bitmap_) old_ = ::SelectObject(dc_.get(), bitmap_.get());
  }
  // The bitmap leaves the DC before the members delete it, then the DC.
  ~MemoryCanvas() {
    if (old_) ::SelectObject(dc_.get(), old_);
  }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;

  bool ok() const { return bits_ != nullptr && old_ != nullptr; }
  HDC dc() const { return dc_.get(); }

  RgbImage Pixels() const {
    ::GdiFlush();
    RgbImage image{width_, height_, {}};
    image.rgb.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
    const auto* pixels = static_cast<const uint8_t*>(bits_);
    for (size_t i = 0; i < static_cast<size_t>(width_) * static_cast<size_t>(height_); ++i) {
      image.rgb.push_back(pixels[i * 4 + 2]);
      image.rgb.push_back(pixels[i * 4 + 1]);
      image.rgb.push_back(pixels[i * 4 + 0]);
    }
    return image;
  }

 private:
  int width_;
  int height_;
  common::UniqueMemoryDc dc_;
  common::UniqueGdiObject bitmap_;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

// Paints `hwnd`'s client area over what the canvas holds at its place, then
// its visible children over it. Each window prints into a canvas of its own
// (some controls ignore a moved viewport origin), primed with the pixels
// beneath it so that keyed-out parts show them.
void PrintTree(HWND root, HWND hwnd, HDC rootDc) {
  RECT client = {};
  if (!::GetClientRect(hwnd, &client) || client.right <= 0 || client.bottom <= 0) return;
  POINT origin = {0, 0};
  ::MapWindowPoints(hwnd, root, &origin, 1);
  {
    MemoryCanvas own(client.right, client.bottom);
    if (!own.ok()) return;
    ::BitBlt(own.dc(), 0, 0, client.right, client.bottom, rootDc, origin.x, origin.y, SRCCOPY);
    ::PrintWindow(hwnd, own.dc(), PW_CLIENTONLY);
    ::BitBlt(rootDc, origin.x, origin.y, client.right, client.bottom, own.dc(), 0, 0, SRCCOPY);
  }
  for (HWND child = ::GetWindow(::GetWindow(hwnd, GW_CHILD), GW_HWNDLAST); child;
       child = ::GetWindow(child, GW_HWNDPREV)) {
    if (::IsWindowVisible(child)) PrintTree(root, child, rootDc);
  }
}

}  // namespace

RgbImage CaptureClient(HWND hwnd, COLORREF underlay) {
  RECT client = {};
  if (!::GetClientRect(hwnd, &client) || client.right <= 0 || client.bottom <= 0) return {};
  MemoryCanvas canvas(client.right, client.bottom);
  if (!canvas.ok()) return {};
  HBRUSH brush = ::CreateSolidBrush(underlay);
  ::FillRect(canvas.dc(), &client, brush);
  ::DeleteObject(brush);
  // Printed on the window's thread, as its active window, with nothing
  // handled in between that could take the activation away.
  const HWND root = ::GetAncestor(hwnd, GA_ROOT);
  const bool printed = CallOnWindowThread(root, [&] {
    ThreadActivation active(root);
    PrintTree(hwnd, hwnd, canvas.dc());
  });
  return printed ? canvas.Pixels() : RgbImage{};
}

RgbImage CaptureScreen(const RECT& rect) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return {};
  MemoryCanvas canvas(width, height);
  if (!canvas.ok()) return {};
  HDC screen = ::GetDC(nullptr);
  ::BitBlt(canvas.dc(), 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  ::ReleaseDC(nullptr, screen);
  return canvas.Pixels();
}

std::string SaveCapture(const RgbImage& image, const std::string& name) {
  std::string folder = "window-captures";
  ::CreateDirectoryA(folder.c_str(), nullptr);
  std::string path = folder + "\\" + name + ".png";
  return WritePng(path, image) ? path : std::string();
}

}  // namespace window

// CSectorGraph: the small gauge the ink-order prompt puts in place of a
// placeholder control: a grey half-disc with a needle at its value (always
// 0 here) and a hub. The window keeps its graph in its own data, so each
// window paints its own.
#pragma once

#include <windows.h>

#include <mutex>

#include "monitor/ui/dialogs/ink_order/ink_order_model.h"

namespace pellark {

constexpr wchar_t kSectorGraphClass[] = L"RKVRemainInkViewClass";

class CSectorGraph {
 public:
  CSectorGraph() = default;
  ~CSectorGraph();
  CSectorGraph(const CSectorGraph&) = delete;
  CSectorGraph& operator=(const CSectorGraph&) = delete;

  void SetModule(HINSTANCE module) { module_ = module; }
  // Replaces the placeholder `id` of `dialog` with the graph; false (nothing
  // kept) when it is missing or the window cannot be made.
  bool Create(HWND dialog, int id, DWORD style);

  HWND hwnd() const { return hwnd_; }
  SectorGeometry Geometry() const;
  void Paint(HDC dc) const;

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Clear();

  HWND owner_ = nullptr;
  int id_ = 0;
  HINSTANCE module_ = nullptr;
  HWND hwnd_ = nullptr;
  bool registered_ = false;
  RECT client_{};
  RECT window_{};
  mutable std::mutex lock_;  // guards the geometry
  SectorGeometry geometry_;
};

}  // namespace pellark

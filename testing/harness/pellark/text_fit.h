// Whether a control shows a text whole: the text measured under the running
// system in the font the control was given, against the control's client
// area. For static texts that break their lines at blanks (a word wider
// than the control is cut, lines beyond its height are clipped) and for
// check boxes (one line beside the box).
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>

namespace pellark_test {

struct TextBlock {
  int width = 0;      // the widest word: no line break can split it
  int height = 0;     // the lines the text breaks into at the width given
  int lineWidth = 0;  // the widest of those lines
};

// `text` in `control`'s font, broken into lines at `width` pixels.
inline TextBlock MeasureText(HWND control, const std::wstring& text, int width) {
  TextBlock block;
  HDC dc = ::GetDC(control);
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(L" \r\n", start);
    if (end == std::wstring::npos) end = text.size();
    if (end > start) {
      SIZE size{};
      ::GetTextExtentPoint32W(dc, text.c_str() + start, static_cast<int>(end - start), &size);
      block.width = std::max(block.width, static_cast<int>(size.cx));
    }
    start = end + 1;
  }
  RECT r{0, 0, width, 0};
  block.height = ::DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  block.lineWidth = r.right - r.left;
  ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  return block;
}

// The client size of a control.
inline SIZE ClientSize(HWND control) {
  RECT r{};
  ::GetClientRect(control, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// A static text that breaks its lines shows `text` whole, leaving `spare`
// pixels of its width free (a centred text that leaves one pixel cannot run
// into the centred text of the control beside it).
inline bool StaticShowsWhole(HWND control, const std::wstring& text, int spare = 0) {
  const SIZE client = ClientSize(control);
  const int room = client.cx - spare;
  const TextBlock block = MeasureText(control, text, room);
  return block.width <= room && block.lineWidth <= room && block.height <= client.cy;
}

// For a failure's message: the text's widest word and its height, broken at
// the room StaticShowsWhole gives it, against the control's client size.
inline std::string DescribeFit(HWND control, const std::wstring& text, int spare = 0) {
  const SIZE client = ClientSize(control);
  const TextBlock block = MeasureText(control, text, client.cx - spare);
  return "word " + std::to_string(block.width) + " px, height " + std::to_string(block.height) + " px; control " +
         std::to_string(client.cx) + " x " + std::to_string(client.cy) + " px, " + std::to_string(spare) + " to spare";
}

// The check mark and the gap before a check box's text, with a pixel or two
// to spare for the system's own drawing.
constexpr int kCheckBoxMark = 20;

// A check box shows its own text whole on one line beside its box.
inline bool CheckBoxShowsWhole(HWND box, const std::wstring& text) {
  const SIZE client = ClientSize(box);
  const TextBlock block = MeasureText(box, text, 0x7FFF);
  return block.lineWidth + kCheckBoxMark <= client.cx && block.height <= client.cy;
}

}  // namespace pellark_test

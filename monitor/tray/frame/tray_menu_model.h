// The tray menu's rules that need no window: which extra items the menu
// shows and where the separators go, how an item's Menu value names what it
// starts, and the command files the agent hands the started programs.
// Platform-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/tray/frame/menu_ids.h"

namespace quillon {

// The "Separators" value: comma-separated decimal positions, at most 79
// places read in order. A place that reads as the largest or smallest 32-bit
// number is left out but uses up its place.
std::vector<int32_t> ParseSeparatorPositions(const std::wstring& text);

// Walks the separator positions while the extra items are appended: only the
// next position not yet used is compared, so positions must ascend.
class SeparatorCursor {
 public:
  explicit SeparatorCursor(std::vector<int32_t> positions) : positions_(std::move(positions)) {}
  // True when a separator goes before the item with this 1-based count.
  bool Before(int32_t itemCount);

 private:
  std::vector<int32_t> positions_;
  size_t next_ = 0;
};

// One extra id as the driver and the resource library describe it: its Menu
// value is set, and the library's text for it (empty when it has none).
struct ExtraItemSource {
  int32_t id = 0;
  bool hasValue = false;
  std::wstring text;
};

// One line the extra items add below the resource menu's own: a separator,
// or an item with its id and text.
struct ExtraMenuLine {
  bool separator = false;
  int32_t id = 0;
  std::wstring text;
};

// The extra items' lines, ids ascending: an id shows when its Menu value is
// set and it has a text; the ink-order item (`inkOrderId`, 0 for none) only
// when ink ordering is offered. Items left out are not counted for the
// "Separators" positions (`separators`, the value as written). The separator
// that opens the extra part is not among the lines.
std::vector<ExtraMenuLine> PlanExtraItems(const std::vector<ExtraItemSource>& sources, int32_t inkOrderId,
                                          bool inkOrderOffered, const std::wstring& separators);

// ASCII letters upper-cased, everything else as it stands.
std::wstring UpperText(std::wstring text);
// Blanks, tabs and line breaks removed from both ends.
std::wstring TrimText(const std::wstring& text);
// True when `text` contains `name`; an empty name is contained in nothing,
// so an item is never taken for another kind by an empty file name.
bool ContainsName(const std::wstring& text, const std::wstring& name);
// The part after the last backslash, upper-cased; empty when there is no
// backslash (or nothing after it).
std::wstring FileNameAfterLastBackslash(const std::wstring& path);

// What a shell item (950 and above) opens: before the first vertical bar and
// after it; else before the first "/" and from it on; else all of it. Both
// parts trimmed.
struct ShellTarget {
  std::wstring target;
  std::wstring arguments;
};
ShellTarget SplitShellParam(const std::wstring& param);

// A driver-update item: the one "%s" replaced by the program's folder (taken
// as text, never as a format: any other "%" stays as it is), then split into
// program (before the first "/", trailing white space removed) and arguments
// (from that "/" on).
ShellTarget DriverUpdateCommand(const std::wstring& param, const std::wstring& folder);

// A program item (920 to 949): the program and the parameters for its
// command file. A value starting with a double quote names the program
// between the quotes and the parameters after the closing quote (one blank
// skipped); otherwise the program is the text before the first blank. No
// blank: the whole text, started as it stands (`hasParameters` false).
struct ProgramItem {
  std::wstring program;
  std::wstring parameters;
  bool hasParameters = false;
  bool valid = true;  // false for a quote without its closing quote
};
ProgramItem SplitProgramParam(const std::wstring& param);

// The status program's command file: printer, port and model with their
// lengths announced, then "/E" for the monitoring preferences.
std::wstring StatusCommandText(const std::wstring& printer, const std::wstring& port, const std::wstring& model,
                               bool preferences);
// A program item's command file: the item's parameters on the first line,
// then printer, model, driver and port, each with its length announced so
// that a quote inside a name cannot end the value early.
std::wstring ProgramCommandText(const std::wstring& parameters, const std::wstring& printer, const std::wstring& model,
                                const std::wstring& driver, const std::wstring& port);

}  // namespace quillon
